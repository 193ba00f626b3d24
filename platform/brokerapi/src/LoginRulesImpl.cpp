/*
 * Answers permission and trading-setting queries for a connection from a shared, immutable server
 * configuration. Each LoginRulesImpl getter returns a new object holding its own shared_ptr to the
 * configuration, so that object can outlive the rules. The caller gets the single starting
 * reference and must release it. Order permissions and every setting depend on whether the named
 * instrument is configured, and the instrument is looked up by name on each call.
 */
#include "LoginRulesImpl.h"

#include "Responses.h"
#include "brokerapi/IBrokerRow.h"

namespace brokersim {
namespace {

class PermissionCheckerImpl : public RefCounted<IBrokerPermissionChecker> {
 public:
  explicit PermissionCheckerImpl(std::shared_ptr<const ServerConfig> c) : c_(std::move(c)) {}
  int canCreateMarketOpenOrder(const char* i) override { return gate(i, c_->permissions.marketOpen); }
  int canCreateMarketCloseOrder(const char* i) override { return gate(i, c_->permissions.marketClose); }
  int canCreateEntryOrder(const char* i) override { return gate(i, c_->permissions.entry); }
  int canCreateStopLimitOrder(const char* i) override { return gate(i, c_->permissions.stopLimit); }
  int canCreateNetStopLimitOrder(const char* i) override { return gate(i, c_->permissions.netStopLimit); }
  // These answers take no instrument: one dynamic and one fluctuate setting cover stop, limit and
  // both entry kinds.
  int canUseDynamicTrailingForStop() override { return c_->permissions.dynamicTrailing; }
  int canUseDynamicTrailingForLimit() override { return c_->permissions.dynamicTrailing; }
  int canUseDynamicTrailingForEntryStop() override { return c_->permissions.dynamicTrailing; }
  int canUseDynamicTrailingForEntryLimit() override { return c_->permissions.dynamicTrailing; }
  int canUseFluctuateTrailingForStop() override { return c_->permissions.fluctuateTrailing; }
  int canUseFluctuateTrailingForLimit() override { return c_->permissions.fluctuateTrailing; }
  int canUseFluctuateTrailingForEntryStop() override { return c_->permissions.fluctuateTrailing; }
  int canUseFluctuateTrailingForEntryLimit() override { return c_->permissions.fluctuateTrailing; }

 private:
  // An instrument the server does not trade is disabled whatever the server-wide setting.
  int gate(const char* instrument, int status) {
    // A null instrument skips the check and returns the server-wide status. For an unconfigured
    // "XYZ", canCreateEntryOrder returns BrokerPermissionDisabled even when entry orders are
    // enabled.
    if (instrument != nullptr && c_->findInstrument(instrument) == nullptr) return BrokerPermissionDisabled;
    return status;
  }
  std::shared_ptr<const ServerConfig> c_;
};

class TradingSettingsImpl : public RefCounted<IBrokerTradingSettingsProvider> {
 public:
  explicit TradingSettingsImpl(std::shared_ptr<const ServerConfig> c) : c_(std::move(c)) {}
  // Each getter returns 0 for a null or unknown instrument; the ternary looks the instrument up
  // twice.
  int getCondDistEntryLimit(const char* i) override { return find(i) ? find(i)->condDistEntryLimit : 0; }
  int getCondDistEntryStop(const char* i) override { return find(i) ? find(i)->condDistEntryStop : 0; }
  int getCondDistLimitForTrade(const char* i) override { return find(i) ? find(i)->condDistLimitForTrade : 0; }
  int getCondDistStopForTrade(const char* i) override { return find(i) ? find(i)->condDistStopForTrade : 0; }
  // The account row is ignored for quantities and MMR; only the base unit size reads it.
  int getMinQuantity(const char* i, IBrokerAccountRow*) override { return find(i) ? find(i)->minQuantity : 0; }
  int getMaxQuantity(const char* i, IBrokerAccountRow*) override { return find(i) ? find(i)->maxQuantity : 0; }
  int getBaseUnitSize(const char* i, IBrokerAccountRow* account) override {
    if (find(i) == nullptr) return 0;
    // An unknown instrument gives 0. An account row whose ID is configured gives that account's
    // size. A null row or an unconfigured account gives 1000.
    const AccountConfig* a = account ? c_->findAccount(account->getAccountID()) : nullptr;
    return a ? a->baseUnitSize : 1000;  // no account row: the usual lot
  }
  int getMarketStatus(const char* i) override {
    // A null or unknown instrument reads as closed.
    return find(i) && find(i)->marketOpen ? BrokerMarketOpen : BrokerMarketClosed;
  }
  double getMMR(const char* i, IBrokerAccountRow*) override { return find(i) ? find(i)->mmr : 0; }
  bool getMargins(const char* i, IBrokerAccountRow*, double& mmr, double& emr, double& lmr) override {
    const InstrumentConfig* in = find(i);
    // All three margins at zero counts as "not configured": it returns false and leaves the
    // outputs untouched.
    if (in == nullptr || (in->mmr == 0 && in->emr == 0 && in->lmr == 0)) return false;
    mmr = in->mmr;
    emr = in->emr;
    lmr = in->lmr;
    return true;
  }

 private:
  // A null name returns null without a lookup.
  const InstrumentConfig* find(const char* i) { return i ? c_->findInstrument(i) : nullptr; }
  std::shared_ptr<const ServerConfig> c_;
};

}  // namespace

IBrokerPermissionChecker* LoginRulesImpl::getPermissionChecker() { return new PermissionCheckerImpl(config_); }

IBrokerTradingSettingsProvider* LoginRulesImpl::getTradingSettingsProvider() { return new TradingSettingsImpl(config_); }

IBrokerResponse* LoginRulesImpl::getSystemPropertiesResponse() {
  // Copies every configured property into a new system-properties response; the caller owns its
  // one reference.
  auto* r = new ResponseImpl(BrokerResponseSystemProperties, "");
  for (const auto& p : config_->properties) r->properties.push_back(p);
  return r;
}

}  // namespace brokersim
