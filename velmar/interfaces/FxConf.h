#pragma once
#include <string>

// The broker login settings of the configuration file. Read-only. A missing key
// reads as the empty text (0 for the timeout); nothing is validated here.
class FxConf {
public:
    virtual ~FxConf() = default;
    virtual std::string getLogin() = 0;
    virtual std::string getPassword() = 0;
    virtual std::string getHost() = 0;
    virtual std::string getConnection() = 0;
    virtual std::string getPin() = 0;
    virtual std::string getSubID() = 0;
    // Login time limit in milliseconds; 0 means no limit.
    virtual int getTimeout() = 0;

protected:
    FxConf() = default;
    FxConf(const FxConf&) = delete;
    FxConf& operator=(const FxConf&) = delete;
};
