#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SimTime.h"

namespace brokersim {

struct TradingSessionConfig {
  std::string id, name, description, pin;  // empty pin: none required
};

struct UserConfig {
  std::string name, password;
  std::vector<std::string> connections;  // empty: every connection of the server
  std::vector<std::string> accounts;      // empty: every account
  std::vector<std::string> tradingSessions;
};

struct AccountConfig {
  std::string id, name, kind = "32", maintenanceType = "Y";
  double balance = 0;
  int baseUnitSize = 1000;
};

struct Tick {
  TimeMs time;
  double bid, ask;
  int volume;
};

struct InstrumentConfig {
  std::string symbol, offerId, contractCurrency, profitCurrency;
  int digits = 5, instrumentType = 1, contractMultiplier = 1;
  double pointSize = 0.0001;
  // random walk, used when no tick file is given
  double price = 1.0, spreadPips = 1.0, volatilityPips = 0.5;
  int tickMs = 1000;
  std::string tickFile;  // absolute path once loaded
  std::vector<Tick> ticks;
  // trading settings
  double mmr = 0, emr = 0, lmr = 0;  // per base unit lot, account currency; 0 0 0 = none given
  double commission = 0;             // per base unit lot, charged when a trade closes
  int minQuantity = 1000, maxQuantity = 50000000;
  int condDistEntryLimit = 0, condDistEntryStop = 0, condDistLimitForTrade = 0, condDistStopForTrade = 0;
  bool marketOpen = true;
};

struct FaultConfig {
  int loginDelayMs = 0;
  int loseAfterMs = 0;       // 0: never
  long loseAfterTicks = 0;   // 0: never
  int reconnectAfterMs = -1; // -1: the lost session stays lost
  double refuseShare = 0;    // share of order and history requests refused
};

struct PermissionConfig {
  // Net stop and limit orders are not simulated, so they are not offered unless a test asks.
  int marketOpen = 1, marketClose = 1, entry = 1, stopLimit = 1, netStopLimit = 0;
  int dynamicTrailing = 1, fluctuateTrailing = 1;
};

// The simulated server described by one Hosts.cfg.
struct ServerConfig {
  std::string path, name = "Simulated server";
  std::vector<std::string> connections;
  std::string baseCurrency = "USD";
  double speed = 1.0;  // replay factor; 0 = as fast as the listeners take the ticks
  bool startGiven = false;
  TimeMs start = 0;
  int historyDays = 5;
  unsigned long long seed = 1;
  long maxTicks = 0;  // live ticks per session, 0 = unlimited
  std::map<std::string, std::string> properties;
  std::vector<UserConfig> users;
  std::vector<TradingSessionConfig> tradingSessions;
  std::vector<AccountConfig> accounts;
  std::vector<InstrumentConfig> instruments;
  PermissionConfig permissions;
  FaultConfig faults;

  const UserConfig* findUser(const std::string& name) const;
  const TradingSessionConfig* findTradingSession(const std::string& id) const;
  const AccountConfig* findAccount(const std::string& id) const;
  const InstrumentConfig* findInstrument(const std::string& symbol) const;
};

// Reads and checks a Hosts.cfg and its tick files. False with a message naming the file and line.
bool loadServerConfig(const std::string& path, ServerConfig& out, std::string& error);

}  // namespace brokersim
