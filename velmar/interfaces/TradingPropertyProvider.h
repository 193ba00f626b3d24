#pragma once
#include "velmar/interfaces/OrvaneTypes.h"

class TradingPropertyProvider {
public:
    virtual ~TradingPropertyProvider() = default;
    // Answers one trading property. On success `out` receives a new engine value owned
    // by the caller; on failure the reason goes to the engine error out-parameter.
    virtual bool getTradingProperty(const char* property, const char* instrument,
                                    const char* account, orvane3::ParameterValue** out,
                                    orvane3::IError** error) = 0;

protected:
    TradingPropertyProvider() = default;
    TradingPropertyProvider(const TradingPropertyProvider&) = delete;
    TradingPropertyProvider& operator=(const TradingPropertyProvider&) = delete;
};
