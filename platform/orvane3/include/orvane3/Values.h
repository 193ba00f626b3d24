#pragma once
// Typed values and value maps: what parameters hold, what a strategy hands the
// terminal as an order, what host calls answer.

#include "orvane3/Object.h"

#include <string>

namespace orvane3 {

enum ParameterType {
    PT_NONE = 0,
    PT_BOOL = 1,
    PT_INT = 2,
    PT_DOUBLE = 3,
    PT_STRING = 4,
    PT_COLOR = 5,   // 0xRRGGBB as an integer
    PT_DATE = 6,    // OLE date
    PT_FILE = 7,    // a path text
    PT_OBJECT = 8,  // an engine object, usually a value map
};

// One typed value. Copies share the object of an object value (reference counted).
class ParameterValue {
public:
    ParameterValue() = default;
    ParameterValue(const ParameterValue& o);
    ParameterValue(ParameterValue&& o) noexcept;
    ParameterValue& operator=(const ParameterValue& o);
    ParameterValue& operator=(ParameterValue&& o) noexcept;
    ~ParameterValue();

    static ParameterValue ofBool(bool v) { ParameterValue p; p.setBool(v); return p; }
    static ParameterValue ofInt(int v) { ParameterValue p; p.setInt(v); return p; }
    static ParameterValue ofDouble(double v) { ParameterValue p; p.setDouble(v); return p; }
    static ParameterValue ofString(const char* v) { ParameterValue p; p.setString(v); return p; }
    static ParameterValue ofColor(int v) { ParameterValue p; p.setColor(v); return p; }
    static ParameterValue ofDate(double v) { ParameterValue p; p.setDate(v); return p; }
    static ParameterValue ofFile(const char* v) { ParameterValue p; p.setFile(v); return p; }
    // Adds a reference to the object.
    static ParameterValue ofObject(IObject* v) { ParameterValue p; p.setObject(v); return p; }

    int type() const { return type_; }
    bool isNull() const { return type_ == PT_NONE; }

    // Readers convert where it makes sense: numbers between each other (a bool
    // reads as 0/1), texts of string and file values; anything else reads as
    // 0, false or "".
    bool getBool() const;
    int getInt() const;
    double getDouble() const;
    double getDate() const { return getDouble(); }
    int getColor() const { return getInt(); }
    const char* getString() const;          // string and file values; "" otherwise
    IObject* getObject() const { return type_ == PT_OBJECT ? obj_ : nullptr; }  // no reference added

    void setNull();
    void setBool(bool v);
    void setInt(int v);
    void setDouble(double v);
    void setString(const char* v);          // null stores ""
    void setColor(int v);
    void setDate(double v);
    void setFile(const char* v);
    void setObject(IObject* v);             // adds a reference; null makes a null value

    bool operator==(const ParameterValue& o) const;
    bool operator!=(const ParameterValue& o) const { return !(*this == o); }

private:
    void clear();

    int type_ = PT_NONE;
    bool b_ = false;
    long long i_ = 0;
    double d_ = 0;
    std::string s_;
    IObject* obj_ = nullptr;
};

class IValueMap;

// Receives the entries of a value map, in order (see IValueMap::walk).
class IValueMapWriter : public IObjectNoRef {
public:
    ORVANE3_INTERFACE(IObjectNoRef, 0x6f7276616e653302ULL, 0x0000000000000001ULL)

    // An unnamed entry's value.
    virtual void addValue(const ParameterValue& value) = 0;
    // A named entry: its name (length without terminator); the writer reads
    // the value from the map by name if it wants it.
    virtual void assignName(const char* name, int length) = 0;
};

// An ordered list of entries, each a value with an optional name (names are
// unique; "" means unnamed). Nested maps are object values whose object
// answers IValueMap. Not locked: one thread at a time.
class IValueMap : public IObject {
public:
    ORVANE3_INTERFACE(IObject, 0x6f7276616e653302ULL, 0x0000000000000002ULL)

    virtual int count() const = 0;
    // Entry i's name ("" when unnamed) and value; null outside 0..count-1.
    virtual const char* name(int i) const = 0;
    virtual const ParameterValue* value(int i) const = 0;
    // The named entry's value, null when there is none.
    virtual const ParameterValue* find(const char* name) const = 0;
    // Replaces the named entry's value, or appends a named entry.
    virtual void setValue(const char* name, const ParameterValue& value) = 0;
    // Appends an unnamed entry.
    virtual void addValue(const ParameterValue& value) = 0;
    virtual bool remove(const char* name) = 0;
    // Calls the writer once per entry in order: assignName for a named entry,
    // addValue for an unnamed one.
    virtual void walk(IValueMapWriter* writer) const = 0;
};

class ValueMap {
public:
    // An empty map with one reference owned by the caller.
    static IValueMap* create();
};

}  // namespace orvane3
