// The example servers shipped with the project must load and trade.
#include "SimTestSupport.h"

using simtest::Connection;

TEST(Examples, DemoServersLogInWithTheirInstruments) {
  // Each example hosts file is checked on its own connection, and SCOPED_TRACE names the folder
  // whose check fails.
  for (const char* folder : {"/examples/broker/Hosts.cfg", "/examples/broker/replay/Hosts.cfg"}) {
    SCOPED_TRACE(folder);
    Connection c(false);
    ASSERT_TRUE(c.login(std::string(VELMAR_SOURCE_DIR) + folder, "demo", "demo", "Demo"));
    IBrokerTableManager* m = c.session->getTableManager();
    IBrokerTable* offers = m->getTable(BrokerTableOffers);
    IBrokerTable* accounts = m->getTable(BrokerTableAccounts);
    EXPECT_EQ(2, accounts->size());
    EXPECT_EQ(3, offers->size());
    for (const char* symbol : {"EUR/USD", "USD/JPY", "GBP/USD"})
      EXPECT_FALSE(simtest::offerId(c.session, symbol).empty()) << symbol;
    // Every interface taken from the session is released once the counts are checked.
    offers->release();
    accounts->release();
    m->release();
  }
}
