#pragma once
#include <memory>

#include "RefCounted.h"
#include "ServerConfig.h"
#include "brokerapi/IBrokerLoginRules.h"

namespace brokersim {

// Rules of one connection, read from the server's configuration; immutable, any thread.
class LoginRulesImpl : public RefCounted<IBrokerLoginRules> {
 public:
  explicit LoginRulesImpl(std::shared_ptr<const ServerConfig> config) : config_(std::move(config)) {}
  IBrokerPermissionChecker* getPermissionChecker() override;
  IBrokerTradingSettingsProvider* getTradingSettingsProvider() override;
  IBrokerResponse* getSystemPropertiesResponse() override;

 private:
  std::shared_ptr<const ServerConfig> config_;
};

}  // namespace brokersim
