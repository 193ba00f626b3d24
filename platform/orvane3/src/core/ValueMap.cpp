/*
 * An ordered list of values behind IValueMap, each value with or without a name. Names are found
 * by linear search, and unnamed entries are reached only by index or through walk.
 */
#include "orvane3/Values.h"

#include <cstring>
#include <string>
#include <vector>

namespace orvane3 {
namespace {

class ValueMapImpl : public TAddRefImpl<IValueMap> {
public:
    int count() const override { return static_cast<int>(entries_.size()); }
    const char* name(int i) const override {
        return valid(i) ? entries_[i].name.c_str() : nullptr;
    }
    // The pointer points into the vector, so a later add or remove may move the entry and leave
    // the pointer invalid.
    const ParameterValue* value(int i) const override {
        return valid(i) ? &entries_[i].value : nullptr;
    }
    const ParameterValue* find(const char* name) const override {
        int i = indexOf(name);
        return i < 0 ? nullptr : &entries_[i].value;
    }
    // A null or empty name appends an unnamed entry. An existing name has its value replaced at
    // the same position, and only the first entry with that name is touched; a new name is
    // appended.
    void setValue(const char* name, const ParameterValue& value) override {
        if (!name || !*name) {
            addValue(value);
            return;
        }
        int i = indexOf(name);
        if (i >= 0)
            entries_[i].value = value;
        else
            entries_.push_back({name, value});
    }
    void addValue(const ParameterValue& value) override { entries_.push_back({"", value}); }
    bool remove(const char* name) override {
        int i = indexOf(name);
        if (i < 0) return false;
        entries_.erase(entries_.begin() + i);
        return true;
    }
    // Reports entries in insertion order: an unnamed entry through addValue, a named one through
    // assignName with its name and length.
    void walk(IValueMapWriter* writer) const override {
        if (!writer) return;
        for (const Entry& e : entries_) {
            if (e.name.empty())
                writer->addValue(e.value);
            else
                writer->assignName(e.name.c_str(), static_cast<int>(e.name.size()));
        }
    }

private:
    struct Entry {
        std::string name;
        ParameterValue value;
    };
    bool valid(int i) const { return i >= 0 && i < count(); }
    int indexOf(const char* name) const {
        if (!name || !*name) return -1;
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].name == name) return static_cast<int>(i);
        return -1;
    }

    std::vector<Entry> entries_;
};

}  // namespace

IValueMap* ValueMap::create() { return new ValueMapImpl; }

}  // namespace orvane3
