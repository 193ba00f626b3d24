#pragma once
#include "velmar/BoostConf.h"
#include "velmar/interfaces/FxConf.h"

// Broker login settings of the configuration file.
class BoostFxConf : public BoostConf, public FxConf {
public:
    explicit BoostFxConf(const boost::property_tree::ptree& tree) : BoostConf(tree) {}
    std::string getLogin() override;
    std::string getPassword() override;
    std::string getHost() override;
    std::string getConnection() override;
    std::string getPin() override;
    std::string getSubID() override;
    // Leading digits of "login_timeout"; 0 (no limit) when there are none.
    int getTimeout() override;
    ~BoostFxConf() override = default;
};
