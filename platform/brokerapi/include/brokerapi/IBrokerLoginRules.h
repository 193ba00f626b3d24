#pragma once
#include "brokerapi/BrokerTypes.h"

class IBrokerAccountRow;
class IBrokerResponse;

// Statuses are BrokerPermission values; instrument null asks about every instrument.
class IBrokerPermissionChecker : public IBrokerAddRef {
 public:
  virtual int canCreateMarketOpenOrder(const char* instrument) = 0;
  virtual int canCreateMarketCloseOrder(const char* instrument) = 0;
  virtual int canCreateEntryOrder(const char* instrument) = 0;
  virtual int canCreateStopLimitOrder(const char* instrument) = 0;
  virtual int canCreateNetStopLimitOrder(const char* instrument) = 0;
  virtual int canUseDynamicTrailingForStop() = 0;
  virtual int canUseDynamicTrailingForLimit() = 0;
  virtual int canUseDynamicTrailingForEntryStop() = 0;
  virtual int canUseDynamicTrailingForEntryLimit() = 0;
  virtual int canUseFluctuateTrailingForStop() = 0;
  virtual int canUseFluctuateTrailingForLimit() = 0;
  virtual int canUseFluctuateTrailingForEntryStop() = 0;
  virtual int canUseFluctuateTrailingForEntryLimit() = 0;
};

// Trading rules per instrument and account. Distances are in pips; quantities in units.
// Unknown instruments give 0 (or false for getMargins).
class IBrokerTradingSettingsProvider : public IBrokerAddRef {
 public:
  virtual int getCondDistEntryLimit(const char* instrument) = 0;
  virtual int getCondDistEntryStop(const char* instrument) = 0;
  virtual int getCondDistLimitForTrade(const char* instrument) = 0;
  virtual int getCondDistStopForTrade(const char* instrument) = 0;
  virtual int getMinQuantity(const char* instrument, IBrokerAccountRow* account) = 0;
  virtual int getMaxQuantity(const char* instrument, IBrokerAccountRow* account) = 0;
  virtual int getBaseUnitSize(const char* instrument, IBrokerAccountRow* account) = 0;
  virtual int getMarketStatus(const char* instrument) = 0;  // BrokerMarketStatus
  // Margin per base unit lot, in the account currency.
  virtual double getMMR(const char* instrument, IBrokerAccountRow* account) = 0;
  // Maintenance, entry and liquidation margins; false when the broker has none for them.
  virtual bool getMargins(const char* instrument, IBrokerAccountRow* account, double& mmr, double& emr,
                          double& lmr) = 0;
};

// What the server allows the logged-in user. Available while connected.
class IBrokerLoginRules : public IBrokerAddRef {
 public:
  virtual IBrokerPermissionChecker* getPermissionChecker() = 0;
  virtual IBrokerTradingSettingsProvider* getTradingSettingsProvider() = 0;
  // A response of type BrokerResponseSystemProperties, read with
  // IBrokerResponseReaderFactory::createSystemPropertiesReader.
  virtual IBrokerResponse* getSystemPropertiesResponse() = 0;
};
