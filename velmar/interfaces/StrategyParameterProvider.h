#pragma once

// The run parameters the runner offers the strategy.
class StrategyParameterProvider {
public:
    virtual ~StrategyParameterProvider() = default;
    // Null when there is no value of that name.
    virtual const char* get(const char* name) = 0;

protected:
    StrategyParameterProvider() = default;
    StrategyParameterProvider(const StrategyParameterProvider&) = delete;
    StrategyParameterProvider& operator=(const StrategyParameterProvider&) = delete;
};
