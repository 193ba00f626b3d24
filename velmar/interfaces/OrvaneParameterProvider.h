#pragma once
#include "velmar/interfaces/OrvaneTypes.h"

class OrvaneParameterProvider {
public:
    virtual ~OrvaneParameterProvider() = default;
    // Fills one engine parameter from the configured values; false when it cannot.
    virtual bool fillParam(orvane3::IParameter* param) = 0;
    // Null when there is no value of that name.
    virtual const char* get(const char* name) = 0;

protected:
    OrvaneParameterProvider() = default;
    OrvaneParameterProvider(const OrvaneParameterProvider&) = delete;
    OrvaneParameterProvider& operator=(const OrvaneParameterProvider&) = delete;
};
