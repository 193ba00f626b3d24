/*
 * Declares the strategy settings view, joining BoostConf's tree lookup to the StrategyConf
 * interface; each getter answers empty text for a missing key.
 */
#pragma once
#include "velmar/BoostConf.h"
#include "velmar/interfaces/StrategyConf.h"

// Strategy, instrument and parameter values of the configuration file.
class BoostStrategyConf : public BoostConf, public StrategyConf {
public:
    explicit BoostStrategyConf(const boost::property_tree::ptree& tree) : BoostConf(tree) {}
    std::string getName() override;
    std::string getParameter(const std::string& name) override;
    std::string getInstrument() override;
    ~BoostStrategyConf() override = default;
};
