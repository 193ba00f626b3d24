#pragma once
// Parameters of indicators and strategies. A profile hands out a fresh
// parameter set holding the declared defaults; the caller changes values and
// gives the set to the new instance, which keeps its own reference.

#include "orvane3/Object.h"
#include "orvane3/Values.h"

namespace orvane3 {

class IParameterSet;

// Flag codes of a parameter.
enum ParameterFlags {
    PF_NONE = 0,
    PF_ALTERNATIVES = 1,  // the value must be one of the listed alternatives
    PF_INDICATOR = 3,     // the value (a string) names an indicator profile
};

// One parameter; owned by its set and valid as long as the set lives.
class IParameter : public IObjectNoRef {
public:
    ORVANE3_INTERFACE(IObjectNoRef, 0x6f7276616e653303ULL, 0x0000000000000001ULL)

    virtual const char* id() const = 0;
    virtual const char* name() const = 0;
    virtual const char* description() const = 0;
    virtual int flags() const = 0;
    virtual int type() const = 0;
    virtual const ParameterValue& value() const = 0;
    virtual const ParameterValue& defaultValue() const = 0;

    // Setters answer false (and change nothing) when the value does not fit the
    // parameter's type, its range or its alternatives.
    virtual bool setBool(bool v) = 0;
    virtual bool setInt(int v) = 0;
    virtual bool setDouble(double v) = 0;
    virtual bool setString(const char* v) = 0;
    virtual bool setColor(int v) = 0;
    virtual bool setDate(double v) = 0;
    virtual bool setFile(const char* v) = 0;
    // Any type through one call: the value must have the parameter's type
    // (an int is accepted for a double, colour or date parameter).
    virtual bool setValue(const ParameterValue& v, IError** error) = 0;

    // Numeric range (min > max: none).
    virtual double minimum() const = 0;
    virtual double maximum() const = 0;
    virtual int alternativeCount() const = 0;
    virtual const ParameterValue* alternative(int i) const = 0;

    // The selected indicator's parameters (PF_INDICATOR only): null until set;
    // the parameter keeps its own reference. Setting null clears it.
    virtual IParameterSet* indicatorParameters() const = 0;
    virtual bool setIndicatorParameters(IParameterSet* set) = 0;
};

class IParameterSet : public IObject {
public:
    ORVANE3_INTERFACE(IObject, 0x6f7276616e653303ULL, 0x0000000000000002ULL)

    virtual int count() const = 0;
    virtual IParameter* get(int i) const = 0;           // null outside 0..count-1
    virtual IParameter* find(const char* id) const = 0; // case-insensitive; null when absent
    // A deep copy (indicator parameter sets are copied too); new reference.
    virtual IParameterSet* clone() const = 0;
};

}  // namespace orvane3
