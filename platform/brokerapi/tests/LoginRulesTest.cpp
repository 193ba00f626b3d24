/*
 * Logs in against a simulator configured with one permission switch, per-instrument quantity
 * limits, conditional distances, a closed market and an extra system property, then checks that
 * the session's login rules report those settings. It walks through the rules' permission checker,
 * trading-settings provider and system-properties response in turn, releasing each object it
 * obtains.
 */
#include "SimTestSupport.h"

using simtest::baseHosts;
using simtest::Connection;
using simtest::ServerDir;

TEST(LoginRules, PermissionsSettingsAndSystemProperties) {
  ServerDir dir;
  Connection c(false);
  // The config disables entry orders through the permissions section, bounds EUR/USD quantities to
  // 2000..90000 with entry-stop and stop distances of 3 and 2, closes the USD/JPY market and adds
  // SERVER_TIME_UTC as a property.
  ASSERT_TRUE(c.login(dir.hosts(baseHosts("speed = realtime\n",
                                          "\n[permissions]\nentry = 0\n"
                                          "\n[instrument EUR/USD]\nmin_quantity = 2000\nmax_quantity = 90000\n"
                                          "cond_dist_entry_stop = 3\ncond_dist_stop = 2\n"
                                          "\n[instrument USD/JPY]\nmarket = closed\n"
                                          "\n[properties]\nSERVER_TIME_UTC = Y\n"))));
  IBrokerLoginRules* rules = c.session->getLoginRules();
  ASSERT_NE(nullptr, rules);

  IBrokerPermissionChecker* p = rules->getPermissionChecker();
  EXPECT_EQ(BrokerPermissionEnabled, p->canCreateMarketOpenOrder("EUR/USD"));
  // A market close is checked with no instrument at all and is still expected to be enabled.
  EXPECT_EQ(BrokerPermissionEnabled, p->canCreateMarketCloseOrder(nullptr));
  EXPECT_EQ(BrokerPermissionDisabled, p->canCreateEntryOrder("EUR/USD"));
  EXPECT_EQ(BrokerPermissionDisabled, p->canCreateNetStopLimitOrder("EUR/USD")) << "not simulated, not offered";
  EXPECT_EQ(BrokerPermissionDisabled, p->canCreateMarketOpenOrder("XAU/USD")) << "not traded here";
  EXPECT_EQ(BrokerPermissionEnabled, p->canUseDynamicTrailingForStop());
  p->release();

  IBrokerTableManager* m = c.session->getTableManager();
  IBrokerTable* accounts = m->getTable(BrokerTableAccounts);
  // Account 1002 is used because its base unit differs from the one reported with no account.
  IBrokerRow* second = accounts->findRow("1002");
  IBrokerAccountRow* account = brokerRowAs<IBrokerAccountRow>(second);
  IBrokerTradingSettingsProvider* t = rules->getTradingSettingsProvider();
  EXPECT_EQ(2000, t->getMinQuantity("EUR/USD", account));
  EXPECT_EQ(90000, t->getMaxQuantity("EUR/USD", account));
  EXPECT_EQ(10000, t->getBaseUnitSize("EUR/USD", account)) << "the account's own lot";
  EXPECT_EQ(1000, t->getBaseUnitSize("EUR/USD", nullptr));
  EXPECT_EQ(3, t->getCondDistEntryStop("EUR/USD"));
  // No entry-limit distance is configured, so 0 is expected.
  EXPECT_EQ(0, t->getCondDistEntryLimit("EUR/USD"));
  EXPECT_EQ(2, t->getCondDistStopForTrade("EUR/USD"));
  EXPECT_EQ(BrokerMarketOpen, t->getMarketStatus("EUR/USD"));
  EXPECT_EQ(BrokerMarketClosed, t->getMarketStatus("USD/JPY"));
  double mmr = 0, emr = 0, lmr = 0;
  EXPECT_TRUE(t->getMargins("EUR/USD", account, mmr, emr, lmr));
  EXPECT_EQ(20, mmr);
  EXPECT_EQ(25, emr);
  EXPECT_EQ(10, lmr);
  EXPECT_EQ(20, t->getMMR("EUR/USD", account));
  // False is expected because no margins are configured for GBP/USD.
  EXPECT_FALSE(t->getMargins("GBP/USD", account, mmr, emr, lmr)) << "no margins given for it";
  t->release();
  second->release();
  accounts->release();
  m->release();

  IBrokerResponse* props = rules->getSystemPropertiesResponse();
  IBrokerResponseReaderFactory* rf = c.session->getResponseReaderFactory();
  IBrokerSystemPropertiesReader* reader = rf->createSystemPropertiesReader(props);
  ASSERT_NE(nullptr, reader);
  EXPECT_STREQ("USD", reader->findProperty("BASE_CRNCY"));
  EXPECT_STREQ("Y", reader->findProperty("SERVER_TIME_UTC"));
  EXPECT_EQ(nullptr, reader->findProperty("NOPE"));
  // A snapshot reader over a system-properties response is expected to be null.
  EXPECT_EQ(nullptr, rf->createMarketDataSnapshotReader(props));
  reader->release();
  rf->release();
  props->release();
  rules->release();
}
