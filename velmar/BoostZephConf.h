#pragma once
#include "velmar/BoostConf.h"
#include "velmar/interfaces/ZephConf.h"

// Price archive settings of the configuration file.
class BoostZephConf : public BoostConf, public ZephConf {
public:
    explicit BoostZephConf(const boost::property_tree::ptree& tree) : BoostConf(tree) {}
    std::string getPath() override;
    ~BoostZephConf() override = default;
};
