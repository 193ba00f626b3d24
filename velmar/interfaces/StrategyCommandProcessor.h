/*
 * An interface that carries out a strategy's own stop request for one engine instance; subclasses
 * implement processStop, answering with a bool and an error text.
 */
#pragma once
#include <string>
#include "velmar/interfaces/OrvaneTypes.h"

// Carries out a strategy's own request to stop.
class StrategyCommandProcessor {
public:
    virtual ~StrategyCommandProcessor() = default;
    virtual bool processStop(orvane3::IInstance* instance, std::string& error) = 0;

protected:
    StrategyCommandProcessor() = default;
    StrategyCommandProcessor(const StrategyCommandProcessor&) = delete;
    StrategyCommandProcessor& operator=(const StrategyCommandProcessor&) = delete;
};
