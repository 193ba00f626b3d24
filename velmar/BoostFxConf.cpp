/*
 * Maps each broker setting to its configuration key; the host is read from "url" and the sub-ID
 * from "database". A missing or non-numeric timeout parses to 0.
 */
#include "velmar/BoostFxConf.h"

#include "runutil/StringUtil.h"

std::string BoostFxConf::getLogin() { return getFromConf("login"); }
std::string BoostFxConf::getPassword() { return getFromConf("password"); }
std::string BoostFxConf::getHost() { return getFromConf("url"); }
std::string BoostFxConf::getConnection() { return getFromConf("connection"); }
std::string BoostFxConf::getPin() { return getFromConf("pin"); }
std::string BoostFxConf::getSubID() { return getFromConf("database"); }
int BoostFxConf::getTimeout() { return StringUtil::parseInt(getFromConf("login_timeout")); }
