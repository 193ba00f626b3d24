#pragma once
// The client's instrument collection. An update replaces the current list;
// every instrument ever published is kept until the collection dies, so a
// pointer handed out stays valid for the client's life.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ArchiveInstrument.h"
#include "zeph/ZephInstruments.h"

namespace zeph {

class InstrumentCollection : public IZephInstruments {
public:
    InstrumentCollection() = default;
    ~InstrumentCollection() override = default;
    InstrumentCollection(const InstrumentCollection&) = delete;
    InstrumentCollection& operator=(const InstrumentCollection&) = delete;

    int size() const override;
    IZephInstrument* get(int index) const override;
    IZephInstrument* find(const char* name) const override;

    // Makes `list` the current content. An instrument whose description did
    // not change keeps its object.
    void publish(const std::vector<InstrumentData>& list);

private:
    mutable std::mutex mu_;
    std::vector<ArchiveInstrument*> current_;                 // GUARDED_BY mu_
    std::map<std::string, ArchiveInstrument*> byName_;        // GUARDED_BY mu_
    std::vector<std::unique_ptr<ArchiveInstrument>> all_;     // GUARDED_BY mu_
};

class TimeframeList : public IZephTimeframes {
public:
    explicit TimeframeList(std::vector<std::string> names) : names_(std::move(names)) {}
    ~TimeframeList() override = default;
    int size() const override { return static_cast<int>(names_.size()); }
    const char* getName(int index) const override {
        return index >= 0 && index < size() ? names_[index].c_str() : nullptr;
    }

private:
    const std::vector<std::string> names_;
};

}  // namespace zeph
