/*
 * Reads the strategy name, instrument and any named parameter by passing the key straight to
 * getFromConf.
 */
#include "velmar/BoostStrategyConf.h"

std::string BoostStrategyConf::getName() { return getFromConf("strategy"); }

std::string BoostStrategyConf::getParameter(const std::string& name) { return getFromConf(name); }

std::string BoostStrategyConf::getInstrument() { return getFromConf("instrument"); }
