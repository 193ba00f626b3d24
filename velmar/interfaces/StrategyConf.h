#pragma once
#include <string>

// What the configuration file says about the strategy. Read-only; may be read from
// several threads. A missing key reads as the empty text.
class StrategyConf {
public:
    virtual ~StrategyConf() = default;
    virtual std::string getName() = 0;
    // The identifier is used unchanged as the lookup path ("a.b" is key b of section a).
    virtual std::string getParameter(const std::string& name) = 0;
    virtual std::string getInstrument() = 0;

protected:
    StrategyConf() = default;
    StrategyConf(const StrategyConf&) = delete;
    StrategyConf& operator=(const StrategyConf&) = delete;
};
