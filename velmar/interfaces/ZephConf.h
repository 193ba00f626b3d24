#pragma once
#include <string>

// The price archive settings of the configuration file. Read-only.
class ZephConf {
public:
    virtual ~ZephConf() = default;
    // Local directory of the archive client; empty when not configured.
    virtual std::string getPath() = 0;

protected:
    ZephConf() = default;
    ZephConf(const ZephConf&) = delete;
    ZephConf& operator=(const ZephConf&) = delete;
};
