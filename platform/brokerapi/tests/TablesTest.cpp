/*
 * Checks the table manager's refresh sequence after login and the typed view of Offers and
 * Accounts rows: column types, cell access, lookup by id and by column value, and iteration order.
 * It also checks that a held offer row reads live values as ticks change it. Each test logs in
 * through a Connection, waits on the recorder for enough events, and then reads tables through
 * references it releases in reverse order.
 */
#include <cstring>

#include "SimTestSupport.h"

using simtest::baseHosts;
using simtest::Connection;
using simtest::Event;
using simtest::Recorder;
using simtest::ServerDir;

namespace {

int countEvents(const std::vector<Event>& es, const std::string& kind, int table, const std::string& id = "") {
  int n = 0;
  // Each matching event adds the boolean result, 0 or 1, to the count; an empty id matches any
  // row.
  for (const Event& e : es) n += e.kind == kind && e.value == table && (id.empty() || e.id == id);
  return n;
}

}  // namespace

TEST(Tables, RefreshOneTableAfterAnotherOnceConnected) {
  ServerDir dir;
  std::string url = dir.hosts(baseHosts("speed = max\nmax_ticks = 1\n"));
  Connection c;
  ASSERT_TRUE(c.login(url));
  // The literal 2 is the manager status waited for; the index of BrokerTablesLoaded is then looked
  // up separately.
  ASSERT_TRUE(c.recorder.waitFor([](const std::vector<Event>& es) { return Recorder::find(es, "managerStatus", 2) >= 0; }));
  std::vector<Event> es = c.recorder.events();
  const int loading = Recorder::find(es, "managerStatus", BrokerTablesLoading);
  const int connected = Recorder::find(es, "status", BrokerStatusConnected);
  const int loaded = Recorder::find(es, "managerStatus", BrokerTablesLoaded);
  ASSERT_GE(loading, 0);
  // Table loading has started before the session reports Connected.
  EXPECT_LT(loading, connected);
  std::vector<int> tableStatuses;
  for (int i = connected; i < loaded; ++i)
    if (es[i].kind == "tableStatus") tableStatuses.push_back(es[i].value);
  std::vector<int> expected;
  // Each table reports 1 then 2 before the next table starts, so the expected list repeats the
  // pair once per table.
  for (int k = 0; k < BrokerTableCount; ++k) expected.insert(expected.end(), {1, 2});
  EXPECT_EQ(expected, tableStatuses);
  IBrokerTableManager* m = c.session->getTableManager();
  EXPECT_EQ(BrokerTablesLoaded, m->getStatus());
  // The table kind one past the last valid kind gives no table.
  EXPECT_EQ(nullptr, m->getTable(BrokerTableCount));
  for (int k = 0; k < BrokerTableCount; ++k) {
    IBrokerTable* t = m->getTable(k);
    EXPECT_EQ(k, t->getType());
    EXPECT_EQ(BrokerTableRefreshed, t->getStatus());
    t->release();
  }
  m->release();
}

TEST(Tables, OffersAndAccountsCarryTypedColumnsAndFindRows) {
  ServerDir dir;
  std::string url = dir.hosts(baseHosts("speed = max\nmax_ticks = 30\n"));
  Connection c;
  ASSERT_TRUE(c.login(url));
  // With max_ticks at 30, waiting for exactly 30 changes on table 0 means every tick has been
  // seen.
  ASSERT_TRUE(c.recorder.waitFor([](const std::vector<Event>& es) { return countEvents(es, "changed", 0) == 30; }));
  IBrokerTableManager* m = c.session->getTableManager();
  IBrokerTable* offers = m->getTable(BrokerTableOffers);
  ASSERT_EQ(3, offers->size());

  IBrokerTableColumnCollection* cols = offers->getColumns();
  struct ColumnCase { const char* id; int type; };
  // Column ids are given in varying case and must all be found, each with the stated type.
  for (ColumnCase cc : {ColumnCase{"offerid", BrokerColumnString}, {"Bid", BrokerColumnDouble},
                        {"TIME", BrokerColumnDate}, {"Digits", BrokerColumnInteger}, {"Volume", BrokerColumnInteger}}) {
    IBrokerTableColumn* col = cols->find(cc.id);
    ASSERT_NE(nullptr, col) << cc.id;
    EXPECT_EQ(cc.type, col->getType()) << cc.id;
    col->release();
  }
  EXPECT_EQ(nullptr, cols->find("NoSuchColumn"));
  cols->release();

  // Rows are numbered in configuration order, so id 2 is USD/JPY from baseHosts.
  IBrokerRow* row = offers->findRow("2");
  ASSERT_NE(nullptr, row);
  IBrokerOfferRow* jpy = brokerRowAs<IBrokerOfferRow>(row);
  ASSERT_NE(nullptr, jpy);
  // A row converts only to its own row type; converting an offer row to an order row yields null.
  EXPECT_EQ(nullptr, brokerRowAs<IBrokerOrderRow>(row));
  EXPECT_STREQ("USD/JPY", jpy->getInstrument());
  EXPECT_EQ(3, jpy->getDigits());
  EXPECT_DOUBLE_EQ(0.01, jpy->getPointSize());
  EXPECT_STREQ("USD", jpy->getContractCurrency());
  EXPECT_EQ(1, jpy->getContractMultiplier());
  EXPECT_EQ(1, jpy->getInstrumentType());
  EXPECT_STREQ("O", jpy->getTradingStatus());
  // The ask sits one point above the bid, and USD/JPY is configured with a point size of 0.01.
  EXPECT_NEAR(0.01, jpy->getAsk() - jpy->getBid(), 1e-9) << "one pip of spread";
  EXPECT_NEAR(150, jpy->getBid(), 2);
  // The first tick may be up to one minute (1.0 / 1440 of a day) before the configured start.
  EXPECT_GE(jpy->getTime(), 46085.5 - 1.0 / 1440);
  // A cell as a raw value agrees with the typed getter.
  EXPECT_EQ(jpy->getBid(), *static_cast<const double*>(row->getCell(3)));
  EXPECT_STREQ("2", static_cast<const char*>(row->getCell(0)));
  EXPECT_EQ(nullptr, row->getCell(99));
  row->release();
  EXPECT_EQ(nullptr, offers->findRow("99"));

  // Walking all rows, then by column value from a fresh iterator.
  IBrokerTableIterator* it = offers->createIterator();
  std::vector<std::string> walked;
  for (IBrokerRow* r = nullptr; offers->getNextRow(it, r);) {
    walked.push_back(brokerRowAs<IBrokerOfferRow>(r)->getInstrument());
    r->release();
  }
  EXPECT_EQ((std::vector<std::string>{"EUR/USD", "USD/JPY", "GBP/USD"}), walked);
  // reset lets the same iterator start over, which a second walk needs.
  it->reset();
  const int digits = 5;
  std::vector<std::string> fiveDigits;
  // The integer column is matched by passing a pointer to an int; EUR/USD and GBP/USD both have 5
  // digits.
  for (IBrokerRow* r = nullptr; offers->getNextRowByColumnValue("Digits", &digits, it, r);) {
    fiveDigits.push_back(r->getID());
    r->release();
  }
  EXPECT_EQ((std::vector<std::string>{"1", "3"}), fiveDigits);
  it->reset();
  IBrokerRow* none = nullptr;
  EXPECT_FALSE(offers->getNextRowByColumnValue("Instrument", "AUD/USD", it, none));
  // A failed search leaves the out row null.
  EXPECT_EQ(nullptr, none);
  EXPECT_FALSE(offers->getNextRowByColumnValue("NoSuchColumn", "x", it, none));
  it->release();
  offers->release();

  IBrokerTable* accounts = m->getTable(BrokerTableAccounts);
  ASSERT_EQ(2, accounts->size());
  // getRow is zero-based, so index 1 is account 1002 and index 2 is past the end.
  IBrokerRow* second = accounts->getRow(1);
  IBrokerAccountRow* a = brokerRowAs<IBrokerAccountRow>(second);
  ASSERT_NE(nullptr, a);
  EXPECT_STREQ("1002", a->getAccountID());
  EXPECT_DOUBLE_EQ(5000, a->getBalance());
  // No position is open, so equity equals the balance.
  EXPECT_DOUBLE_EQ(5000, a->getEquity());
  EXPECT_EQ(10000, a->getBaseUnitSize());
  EXPECT_STREQ("N", a->getMaintenanceType());
  EXPECT_STREQ("N", a->getMarginCallFlag());
  second->release();
  EXPECT_EQ(nullptr, accounts->getRow(2));
  accounts->release();
  m->release();
}

TEST(Tables, EveryTickChangesTheOfferRowAndHeldRowsStayLive) {
  ServerDir dir;
  // 1 simulated second per instrument tick at 100x: a tick every few milliseconds.
  std::string url = dir.hosts(baseHosts("speed = 100\n"));
  Connection c;
  ASSERT_TRUE(c.login(url));
  IBrokerTableManager* m = c.session->getTableManager();
  IBrokerTable* offers = m->getTable(BrokerTableOffers);
  // The row is held across many ticks and released only at the end.
  IBrokerRow* held = offers->findRow("3");
  IBrokerOfferRow* gbp = brokerRowAs<IBrokerOfferRow>(held);
  const double firstTime = gbp->getTime();
  ASSERT_TRUE(c.recorder.waitFor([](const std::vector<Event>& es) { return countEvents(es, "changed", 0, "3") >= 5; }));
  // The same row pointer reports a later time, so a row is not a snapshot taken when it was
  // fetched.
  EXPECT_GT(gbp->getTime(), firstTime) << "a held row reads the live values";
  std::vector<Event> es = c.recorder.events();
  EXPECT_GT(countEvents(es, "changed", 0, "1"), 0);
  EXPECT_GT(countEvents(es, "changed", 0, "2"), 0);
  // No offer row is ever added, because the rows already exist when the recorder subscribes on
  // Connected.
  EXPECT_EQ(0, countEvents(es, "added", BrokerTableOffers)) << "offers exist before the listeners subscribe";
  held->release();
  offers->release();
  m->release();
}
