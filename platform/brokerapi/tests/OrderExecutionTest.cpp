/*
 * Drives the broker simulator end to end with order requests: each test logs a Connection in
 * against a ServerDir config, builds order value maps, sends them and checks both the request
 * answers and the table events the recorder captured. Order holds the fields, fill copies the set
 * ones into a value map, send and execute send it and wait for the answer, tableEvents turns
 * recorder events into short strings, and withRow finds a row and hands it to a check as a typed
 * row. Tests note the recorder's event count before an action, so only the events that follow it
 * are compared.
 */
#include "SimTestSupport.h"

using simtest::baseHosts;
using simtest::Connection;
using simtest::Event;
using simtest::offerId;
using simtest::Recorder;
using simtest::sendOrder;
using simtest::ServerDir;

namespace {

// Prices stand still: one tick a simulated hour in real time.
const char* kStill = "speed = realtime\n";
// Each instrument ticks once an hour, so prices stay fixed for a test. AUD/USD is the one with a
// closed market; the refusal test sends offer 4 and expects its closed-market error.
const char* kStillInstruments =
    "\n[instrument EUR/USD]\ntick_ms = 3600000\n[instrument USD/JPY]\ntick_ms = 3600000\n"
    "[instrument GBP/USD]\ntick_ms = 3600000\n"
    "\n[instrument AUD/USD]\nprice = 0.66\nmarket = closed\ntick_ms = 3600000\n";

// The defaults describe a CreateOrder buy of 10000 on account 1001 and offer 1. An empty string or
// a zero number means the field is left out of the map, which is how closes by trade id drop
// account, offer and side.
struct Order {
  std::string command = "CreateOrder", account = "1001", offer = "1", buySell = "B", type, tradeId, orderId,
              custom;
  int amount = 10000;
  double rate = 0, stop = 0, limit = 0;
};

// Only the command is always written. Every other field goes in only when non-empty or non-zero,
// so a rate or amount of exactly 0 can never be sent, while a negative amount is.
void fill(IBrokerValueMap* m, const Order& o) {
  m->setString(BrokerParamCommand, o.command.c_str());
  if (!o.account.empty()) m->setString(BrokerParamAcctID, o.account.c_str());
  if (!o.offer.empty()) m->setString(BrokerParamOfferID, o.offer.c_str());
  if (!o.buySell.empty()) m->setString(BrokerParamBuySell, o.buySell.c_str());
  if (!o.type.empty()) m->setString(BrokerParamOrderType, o.type.c_str());
  if (!o.tradeId.empty()) m->setString(BrokerParamTradeID, o.tradeId.c_str());
  if (!o.orderId.empty()) m->setString(BrokerParamOrderID, o.orderId.c_str());
  if (!o.custom.empty()) m->setString(BrokerParamCustomID, o.custom.c_str());
  if (o.amount != 0) m->setInt(BrokerParamQuantity, o.amount);
  if (o.rate != 0) m->setDouble(BrokerParamRate, o.rate);
  if (o.stop != 0) m->setDouble(BrokerParamRateStop, o.stop);
  if (o.limit != 0) m->setDouble(BrokerParamRateLimit, o.limit);
}

// Returns the request id from sendOrder; the malformed-map test shows that an empty id means no
// request was created.
std::string send(Connection& c, const Order& o) {
  return sendOrder(c.session, [&](IBrokerValueMap* m) { fill(m, o); });
}

// Sends and waits for the answer; the completed order id, or "" with the failure in `error`.
std::string execute(Connection& c, const Order& o, std::string* error = nullptr) {
  std::string id = send(c, o);
  EXPECT_FALSE(id.empty());
  // On timeout the EXPECT records the failure, and the lookup below then finds no answer, so
  // execute returns "".
  EXPECT_TRUE(c.recorder.waitRequest(id));
  std::vector<Event> es = c.recorder.events();
  const Event* e = c.recorder.request(es, id);
  if (e == nullptr) return "";
  // A refusal copies its reason into error when one is wanted; callers compare it as a prefix or
  // in full.
  if (e->kind == "failed") {
    if (error) *error = e->text;
    return "";
  }
  return e->text;
}

// The table events (kind, table, row id) that follow event index `from`.
std::vector<std::string> tableEvents(const std::vector<Event>& es, size_t from) {
  std::vector<std::string> out;
  // Only row events with a non-zero table number are kept, each written as "kind table id" plus
  // the event text when there is one, e.g. "added 2 <order id> W" for an order entering the orders
  // table with status W.
  for (size_t i = from; i < es.size(); ++i)
    if ((es[i].kind == "added" || es[i].kind == "changed" || es[i].kind == "deleted") && es[i].value != 0)
      out.push_back(es[i].kind + " " + std::to_string(es[i].value) + " " + es[i].id +
                    (es[i].text.empty() ? "" : " " + es[i].text));
  return out;
}

// If the row is missing, the ASSERT returns from withRow only, so f never runs and the caller's
// captured values keep their initial contents while the test goes on.
template <class Row, class F>
void withRow(IBrokerSession* s, int table, const std::string& id, F f) {
  IBrokerTableManager* m = s->getTableManager();
  IBrokerTable* t = m->getTable(table);
  IBrokerRow* r = t->findRow(id.c_str());
  ASSERT_NE(nullptr, r) << "row " << id << " of table " << table;
  f(brokerRowAs<Row>(r));
  r->release();
  t->release();
  m->release();
}

}  // namespace

TEST(OrderExecution, MarketOrderOpensTradeAndClosingMovesItToClosedTradesWithBalance) {
  ServerDir dir;
  Connection c(false);
  ASSERT_TRUE(c.login(dir.hosts(baseHosts(kStill, kStillInstruments))));
  // Bid and ask are read before trading because the fixed prices are what the fill and close rates
  // must equal.
  double bid = 0, ask = 0;
  withRow<IBrokerOfferRow>(c.session, BrokerTableOffers, "1", [&](IBrokerOfferRow* o) {
    bid = o->getBid();
    ask = o->getAsk();
  });
  size_t mark = c.recorder.events().size();
  Order open;
  open.custom = "mine";
  std::string openRequest = send(c, open);
  ASSERT_TRUE(c.recorder.waitRequest(openRequest));
  std::vector<Event> es = c.recorder.events();
  const Event* done = c.recorder.request(es, openRequest);
  ASSERT_EQ("completed", done->kind) << done->text;
  EXPECT_EQ(BrokerResponseCreateOrder, done->value);
  const std::string orderId = done->text;
  // The trades table is number 3 here, as the lookup by BrokerTableTrades below shows.
  ASSERT_TRUE(c.recorder.waitFor([](const std::vector<Event>& es) { return Recorder::find(es, "added", 3) >= 0; }));
  ASSERT_TRUE(c.recorder.waitFor([&](const std::vector<Event>& es) {
    return tableEvents(es, mark).size() >= 7;
  }));
  es = c.recorder.events();
  std::string tradeId = es[Recorder::find(es, "added", BrokerTableTrades)].id;
  // The open order goes W, E, F and is deleted with F. The trade appears between E and F, and the
  // account row and row "1" of table 6 follow.
  EXPECT_EQ((std::vector<std::string>{"added 2 " + orderId + " W", "changed 2 " + orderId + " E",
                                      "added 3 " + tradeId, "changed 2 " + orderId + " F",
                                      "deleted 2 " + orderId + " F", "changed 1 1001", "added 6 1"}),
            tableEvents(es, mark));
  withRow<IBrokerTradeRow>(c.session, BrokerTableTrades, tradeId, [&](IBrokerTradeRow* t) {
    EXPECT_STREQ(orderId.c_str(), t->getOpenOrderID());
    EXPECT_STREQ(openRequest.c_str(), t->getOpenOrderReqID());
    EXPECT_STREQ("mine", t->getOpenOrderRequestTXT());
    EXPECT_STREQ("B", t->getBuySell());
    EXPECT_EQ(10000, t->getAmount());
    EXPECT_DOUBLE_EQ(ask, t->getOpenRate()) << "a buy fills at the ask";
    EXPECT_DOUBLE_EQ(200, t->getUsedMargin());
  });

  mark = c.recorder.events().size();
  // Clearing account, offer and side and zeroing the amount leaves only the command and TradeID in
  // the map, so the whole trade is closed.
  Order close;
  close.account = close.offer = close.buySell = "";
  close.amount = 0;
  close.tradeId = tradeId;
  std::string closeRequest = send(c, close);
  ASSERT_TRUE(c.recorder.waitRequest(closeRequest));
  es = c.recorder.events();
  ASSERT_EQ("completed", c.recorder.request(es, closeRequest)->kind) << c.recorder.request(es, closeRequest)->text;
  const std::string closeId = c.recorder.request(es, closeRequest)->text;
  ASSERT_TRUE(c.recorder.waitFor([&](const std::vector<Event>& es) { return tableEvents(es, mark).size() >= 8; }));
  // The closed-trade row (table 4) is added under the trade's own id before the trade row is
  // deleted, and the close order is deleted only after the account and table 6 changes.
  EXPECT_EQ((std::vector<std::string>{"added 2 " + closeId + " W", "changed 2 " + closeId + " E",
                                      "added 4 " + tradeId, "deleted 3 " + tradeId, "changed 1 1001", "deleted 6 1",
                                      "changed 2 " + closeId + " F", "deleted 2 " + closeId + " F"}),
            tableEvents(c.recorder.events(), mark));
  double gross = 0;
  withRow<IBrokerClosedTradeRow>(c.session, BrokerTableClosedTrades, tradeId, [&](IBrokerClosedTradeRow* t) {
    EXPECT_STREQ(closeId.c_str(), t->getCloseOrderID());
    EXPECT_STREQ(closeRequest.c_str(), t->getCloseOrderReqID());
    EXPECT_DOUBLE_EQ(bid, t->getCloseRate()) << "closing a buy sells at the bid";
    gross = t->getGrossPL();
  });
  // Gross P/L for the round trip is the spread on 10000 units; for example, a 0.0001 spread gives
  // -1.
  EXPECT_NEAR((bid - ask) * 10000, gross, 1e-9);
  withRow<IBrokerAccountRow>(c.session, BrokerTableAccounts, "1001", [&](IBrokerAccountRow* a) {
    // The balance is expected to move from 10000 by exactly the gross P/L, and the used margin to
    // drop to 0 with no trade left.
    EXPECT_NEAR(10000 + gross, a->getBalance(), 1e-9);
    EXPECT_DOUBLE_EQ(0, a->getUsedMargin());
  });
}

// A sell needs its stop above and its limit below the price, hence 151.5 and 148.5.
TEST(OrderExecution, AttachedStopAndLimitLiveAndDieWithTheTrade) {
  ServerDir dir;
  Connection c(false);
  ASSERT_TRUE(c.login(dir.hosts(baseHosts(kStill, kStillInstruments))));
  Order open;
  open.offer = "2";
  open.buySell = "S";
  open.stop = 151.5;
  open.limit = 148.5;
  ASSERT_FALSE(execute(c, open).empty());
  // The three order rows are the opening order, its stop and its limit; the account change marks
  // that the fill has been booked.
  ASSERT_TRUE(c.recorder.waitFor([](const std::vector<Event>& es) {
    int n = 0;
    for (const Event& e : es) n += e.kind == "added" && e.value == BrokerTableOrders;
    return n == 3 && Recorder::find(es, "changed", BrokerTableAccounts) >= 0;  // the order, its stop and limit
  }));
  IBrokerTableManager* m = c.session->getTableManager();
  IBrokerTable* orders = m->getTable(BrokerTableOrders);
  // Two rows remain because the opening order is removed once it fills, leaving the stop and the
  // limit.
  ASSERT_EQ(2, orders->size());
  std::string stopId, tradeId;
  // The stop is expected in row 0 and the limit in row 1. Both are conditional buys (they close a
  // sell), at stage C and status W, and both carry the same trade id.
  for (int i = 0; i < 2; ++i) {
    IBrokerRow* r = orders->getRow(i);
    IBrokerOrderRow* o = brokerRowAs<IBrokerOrderRow>(r);
    EXPECT_STREQ(i == 0 ? "S" : "L", o->getType());
    EXPECT_DOUBLE_EQ(i == 0 ? 151.5 : 148.5, o->getRate());
    EXPECT_STREQ("B", o->getBuySell());
    EXPECT_STREQ("C", o->getStage());
    EXPECT_STREQ("W", o->getStatus());
    EXPECT_TRUE(o->getIsConditional());
    if (i == 0) stopId = o->getOrderID();
    tradeId = o->getTradeID();
    r->release();
  }
  orders->release();
  m->release();
  withRow<IBrokerTradeRow>(c.session, BrokerTableTrades, tradeId, [&](IBrokerTradeRow* t) {
    EXPECT_DOUBLE_EQ(151.5, t->getStop());
    EXPECT_DOUBLE_EQ(148.5, t->getLimit());
  });

  Order del;
  del.command = "DeleteOrder";
  del.orderId = stopId;
  std::string delRequest = send(c, del);
  ASSERT_TRUE(c.recorder.waitRequest(delRequest));
  std::vector<Event> es = c.recorder.events();
  // A delete answers as a command, with the deleted order's id as its text; afterwards the trade's
  // stop reads 0.
  EXPECT_EQ(BrokerResponseCommand, c.recorder.request(es, delRequest)->value);
  EXPECT_EQ(stopId, c.recorder.request(es, delRequest)->text);
  withRow<IBrokerTradeRow>(c.session, BrokerTableTrades, tradeId, [&](IBrokerTradeRow* t) { EXPECT_EQ(0, t->getStop()); });

  Order close;
  // The close keeps the default account and side B, since a buy closes the sell trade.
  close.offer = "2";
  close.tradeId = tradeId;
  close.type = "CM";
  const std::string closeId = execute(c, close);
  ASSERT_FALSE(closeId.empty());
  // By the time the close order's row is deleted, the trade is closed, so the remaining limit must
  // already be gone.
  ASSERT_TRUE(c.recorder.waitFor([&](const std::vector<Event>& es) {
    for (const Event& e : es)
      if (e.kind == "deleted" && e.id == closeId) return true;
    return false;
  }));
  IBrokerTableManager* m2 = c.session->getTableManager();
  IBrokerTable* left = m2->getTable(BrokerTableOrders);
  EXPECT_EQ(0, left->size()) << "the limit went with the trade";
  left->release();
  m2->release();
}

TEST(OrderExecution, RefusedOrdersGiveTheReasonAndTouchNoTable) {
  ServerDir dir;
  Connection c(false);
  ASSERT_TRUE(c.login(dir.hosts(baseHosts(kStill, kStillInstruments))));
  struct Case {
    const char* name;
    std::function<void(Order&)> change;
    std::string expected;
  };
  // Each case changes one field of the default buy. The 5000 lot is refused on account 1002, whose
  // base unit the login-rules test expects to be 10000.
  const std::vector<Case> cases = {
      {"unknown account", [](Order& o) { o.account = "999"; }, "Unknown account: 999"},
      {"unknown offer", [](Order& o) { o.offer = "77"; }, "Unknown offer: 77"},
      {"amount not a whole lot", [](Order& o) { o.amount = 1500; }, "Bad quantity: 1500"},
      {"negative amount", [](Order& o) { o.amount = -1000; }, "Bad quantity: -1000"},
      {"lot of the other account", [](Order& o) { o.account = "1002"; o.amount = 5000; }, "Bad quantity: 5000"},
      {"insufficient margin", [](Order& o) { o.amount = 1000000; }, "Insufficient margin"},
      {"market closed", [](Order& o) { o.offer = "4"; }, "Market is closed: AUD/USD"},
      {"unknown trade", [](Order& o) { o.tradeId = "5"; }, "Unknown trade: 5"},
      {"bad buy/sell", [](Order& o) { o.buySell = "X"; }, "BuySell (5) must be B or S"},
      {"unknown order type", [](Order& o) { o.type = "ZZ"; }, "Unsupported order type: ZZ"},
      {"entry without rate", [](Order& o) { o.type = "SE"; }, "Rate (7) is missing"},
      {"delete unknown order", [](Order& o) { o.command = "DeleteOrder"; o.orderId = "1"; }, "Unknown order: 1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Order o;
    k.change(o);
    std::string error;
    EXPECT_EQ("", execute(c, o, &error));
    // A find result of 0 means the reason must start with the expected text; any extra detail
    // after it is allowed.
    EXPECT_EQ(0u, error.find(k.expected)) << error;
  }
  // Refused orders may still produce "changed" events, but no row may be added or deleted in any
  // table.
  for (const Event& e : c.recorder.events())
    EXPECT_TRUE(e.kind != "added" && e.kind != "deleted") << e.kind << " " << e.value << " " << e.id;
}

TEST(OrderExecution, MalformedMapsGiveNoRequestAndALastError) {
  ServerDir dir;
  Connection c(false);
  ASSERT_TRUE(c.login(dir.hosts(baseHosts(kStill, kStillInstruments))));
  struct Case {
    const char* name;
    std::function<void(IBrokerValueMap*)> fill;
    std::string expected;
  };
  // A command set as an integer counts as missing, so the command must be a string value.
  const std::vector<Case> cases = {
      {"no command", [](IBrokerValueMap* m) { m->setString(BrokerParamAcctID, "1001"); }, "Command (1) is missing"},
      {"command as a number", [](IBrokerValueMap* m) { m->setInt(BrokerParamCommand, 3); }, "Command (1) is missing"},
      {"unknown command", [](IBrokerValueMap* m) { m->setString(BrokerParamCommand, "Foo"); }, "Unsupported command: Foo"},
      {"OCO without children", [](IBrokerValueMap* m) { m->setString(BrokerParamCommand, "CreateOCO"); },
       "CreateOCO needs at least one child order"},
      {"delete without order id", [](IBrokerValueMap* m) { m->setString(BrokerParamCommand, "DeleteOrder"); },
       "DeleteOrder needs OrderID (14)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::string error;
    EXPECT_EQ("", sendOrder(c.session, k.fill, &error));
    // Unlike the refusal test, the last error must match the expected text exactly.
    EXPECT_EQ(k.expected, error);
  }
}

TEST(OrderExecution, ContingencyGroupsKeepTheirIdsAndTypes) {
  ServerDir dir;
  Connection c(false);
  ASSERT_TRUE(c.login(dir.hosts(baseHosts(kStill, kStillInstruments))));
  // The stop entry at 1.5 and the limit entry at 0.5 are meant to stay waiting, so their group
  // membership can be changed freely.
  Order far;
  far.type = "SE";
  far.rate = 1.5;
  std::string a = execute(c, far);
  far.type = "LE";
  far.rate = 0.5;
  std::string b = execute(c, far);
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  // Returns the order's contingent id and contingency type, read through withRow.
  auto group = [&](const std::string& orderId) {
    std::pair<std::string, int> out;
    withRow<IBrokerOrderRow>(c.session, BrokerTableOrders, orderId, [&](IBrokerOrderRow* o) {
      out = {o->getContingentOrderID(), o->getContingencyType()};
    });
    return out;
  };
  // The parent and each child carry the same command, and the group id is set only when joining an
  // existing group. Child request ids are read before sending, because each child answers
  // separately under its own id with its order id as text.
  auto sendGroup = [&](const char* command, const std::vector<std::string>& ids, const std::string& groupId) {
    IBrokerRequestFactory* f = c.session->getRequestFactory();
    IBrokerValueMap* parent = f->createValueMap();
    parent->setString(BrokerParamCommand, command);
    if (!groupId.empty()) parent->setString(BrokerParamContingencyID, groupId.c_str());
    for (const std::string& id : ids) {
      IBrokerValueMap* child = f->createValueMap();
      child->setString(BrokerParamCommand, command);
      child->setString(BrokerParamOrderID, id.c_str());
      parent->appendChild(child);
      child->release();
    }
    IBrokerRequest* r = f->createOrderRequest(parent);
    EXPECT_NE(nullptr, r) << f->getLastError();
    EXPECT_EQ(static_cast<int>(ids.size()), r->getChildrenCount());
    std::vector<std::string> childIds;
    for (int i = 0; i < r->getChildrenCount(); ++i) {
      IBrokerRequest* child = r->getChildRequest(i);
      childIds.push_back(child->getRequestID());
      child->release();
    }
    c.session->sendRequest(r);
    r->release();
    parent->release();
    f->release();
    for (size_t i = 0; i < childIds.size(); ++i) {
      EXPECT_TRUE(c.recorder.waitRequest(childIds[i]));
      std::vector<Event> es = c.recorder.events();
      const Event* e = c.recorder.request(es, childIds[i]);
      EXPECT_EQ("completed", e->kind) << e->text;
      EXPECT_EQ(BrokerResponseCommand, e->value);
      EXPECT_EQ(ids[i], e->text) << "each child answers with its order";
    }
  };
  sendGroup("JoinToNewContingencyGroup", {a, b}, "");
  const std::string groupId = group(a).first;
  EXPECT_FALSE(groupId.empty());
  // Joining a new group gives both orders the same fresh id and type 1; removal clears both the id
  // and the type to "" and 0, and rejoining by id restores them.
  EXPECT_EQ(std::make_pair(groupId, 1), group(b));
  sendGroup("RemoveFromContingencyGroup", {b}, "");
  EXPECT_EQ(std::make_pair(std::string(), 0), group(b));
  sendGroup("JoinToExistingContingencyGroup", {b}, groupId);
  EXPECT_EQ(std::make_pair(groupId, 1), group(b));
}

TEST(OrderExecution, EntryOrderFillsWhenThePriceCrossesItAndItsOcoSiblingIsCancelled) {
  ServerDir dir;
  // EUR/USD stands at 1.1000/1.1001 for 100 s, then rises a pip a second to 1.1100.
  std::string csv = "time,bid,ask,volume\n";
  char line[96];
  for (int k = 0; k < 200; ++k) {
    // Bid stays at 1.1 for k < 100, then rises 0.0001 per tick: k = 100 gives 1.1001 and k = 199
    // gives 1.1100. Ask is always bid + 0.0001, and the time field counts minutes and seconds from
    // k.
    double bid = 1.1 + (k < 100 ? 0 : (k - 99) * 0.0001);
    std::snprintf(line, sizeof line, "2026-03-04 12:%02d:%02d,%.5f,%.5f,2\n", k / 60, k % 60, bid, bid + 0.0001);
    csv += line;
  }
  dir.write("eurusd.csv", csv);
  Connection c(false);
  ASSERT_TRUE(c.login(dir.hosts(baseHosts("speed = 50\n", "\n[instrument EUR/USD]\nticks = eurusd.csv\n"))));

  IBrokerRequestFactory* f = c.session->getRequestFactory();
  IBrokerValueMap* oco = f->createValueMap();
  oco->setString(BrokerParamCommand, "CreateOCO");
  // The buy stop entry at 1.1050 lies within the rise; the sell stop entry at 1.0950 is never
  // reached, since prices only go up.
  Order buy;
  buy.type = "SE";
  buy.rate = 1.1050;
  buy.limit = 1.1080;
  Order sell;
  sell.buySell = "S";
  sell.type = "SE";
  sell.rate = 1.0950;
  for (const Order* o : {&buy, &sell}) {
    IBrokerValueMap* child = f->createValueMap();
    fill(child, *o);
    oco->appendChild(child);
    child->release();
  }
  IBrokerRequest* r = f->createOrderRequest(oco);
  ASSERT_NE(nullptr, r) << f->getLastError();
  // Child request ids are taken before sending because the answers arrive per child.
  IBrokerRequest* c0 = r->getChildRequest(0);
  IBrokerRequest* c1 = r->getChildRequest(1);
  const std::string buyRequest = c0->getRequestID(), sellRequest = c1->getRequestID();
  c0->release();
  c1->release();
  c.session->sendRequest(r);
  r->release();
  oco->release();
  f->release();
  ASSERT_TRUE(c.recorder.waitRequest(buyRequest));
  ASSERT_TRUE(c.recorder.waitRequest(sellRequest));
  std::vector<Event> es = c.recorder.events();
  const std::string buyId = c.recorder.request(es, buyRequest)->text, sellId = c.recorder.request(es, sellRequest)->text;
  std::string group;
  withRow<IBrokerOrderRow>(c.session, BrokerTableOrders, buyId, [&](IBrokerOrderRow* o) {
    group = o->getContingentOrderID();
    EXPECT_EQ(BrokerContingencyOCO, o->getContingencyType());
    EXPECT_STREQ("SE", o->getType());
    EXPECT_STREQ("W", o->getStatus()) << "still waiting in the flat stretch";
    EXPECT_DOUBLE_EQ(1.1080, o->getLimit());
  });
  withRow<IBrokerOrderRow>(c.session, BrokerTableOrders, sellId, [&](IBrokerOrderRow* o) {
    EXPECT_EQ(group, o->getContingentOrderID());
    EXPECT_FALSE(group.empty());
  });

  // The rise fills the buy, cancels the sell, and the attached limit later closes the trade.
  ASSERT_TRUE(c.recorder.waitFor([](const std::vector<Event>& es) { return Recorder::find(es, "added", 4) >= 0; },
                                 15000));
  es = c.recorder.events();
  const std::string tradeId = es[Recorder::find(es, "added", BrokerTableTrades)].id;
  bool sellCancelled = false;
  // A cancelled sibling is deleted with text "C".
  for (const Event& e : es) sellCancelled |= e.kind == "deleted" && e.id == sellId && e.text == "C";
  EXPECT_TRUE(sellCancelled);
  withRow<IBrokerClosedTradeRow>(c.session, BrokerTableClosedTrades, tradeId, [&](IBrokerClosedTradeRow* t) {
    EXPECT_STREQ(buyId.c_str(), t->getOpenOrderID());
    // Ask first reaches 1.1050 when bid is 1.1049 (k = 148), and bid reaches 1.1080 at k = 179, so
    // P/L is (1.1080 - 1.1050) * 10000 = 30.
    EXPECT_NEAR(1.1050, t->getOpenRate(), 1e-9) << "filled at the first ask at or above the rate";
    EXPECT_NEAR(1.1080, t->getCloseRate(), 1e-9) << "closed at the first bid at or above the limit";
    EXPECT_NEAR(30, t->getPL(), 1e-6);
    EXPECT_NEAR(30, t->getGrossPL(), 1e-6);
  });
}

TEST(OrderExecution, PartialAndNetClosesSplitAndCloseTrades) {
  ServerDir dir;
  Connection c(false);
  ASSERT_TRUE(c.login(dir.hosts(baseHosts(kStill, kStillInstruments))));
  auto openTrades = [&] {
    std::vector<std::pair<std::string, int>> out;
    IBrokerTableManager* m = c.session->getTableManager();
    IBrokerTable* t = m->getTable(BrokerTableTrades);
    for (int i = 0; i < t->size(); ++i) {
      IBrokerRow* r = t->getRow(i);
      out.emplace_back(r->getID(), brokerRowAs<IBrokerTradeRow>(r)->getAmount());
      r->release();
    }
    t->release();
    m->release();
    return out;
  };
  Order buy;
  buy.amount = 3000;
  // Two buys of 3000 and 1000 open two trades on the same account and offer.
  ASSERT_FALSE(execute(c, buy).empty());
  buy.amount = 1000;
  ASSERT_FALSE(execute(c, buy).empty());
  ASSERT_TRUE(c.recorder.waitFor([](const std::vector<Event>& es) {
    int n = 0;
    for (const Event& e : es) n += e.kind == "added" && e.value == BrokerTableTrades;
    return n == 2;
  }));
  // The test goes on to expect this trade to shrink rather than vanish, so it must be the 3000
  // trade.
  const std::string first = openTrades()[0].first;

  Order part;
  part.account = part.offer = part.buySell = "";
  part.tradeId = first;
  part.amount = 1000;
  // Closing 1000 of the trade by id, with no side or account, splits off a closed trade under a
  // new id.
  ASSERT_FALSE(execute(c, part).empty());
  ASSERT_TRUE(c.recorder.waitFor([](const std::vector<Event>& es) { return Recorder::find(es, "added", 4) >= 0; }));
  std::vector<Event> es = c.recorder.events();
  const std::string piece = es[Recorder::find(es, "added", BrokerTableClosedTrades)].id;
  EXPECT_NE(first, piece) << "the closed part is a trade of its own";
  withRow<IBrokerClosedTradeRow>(c.session, BrokerTableClosedTrades, piece,
                                 [](IBrokerClosedTradeRow* t) { EXPECT_EQ(1000, t->getAmount()); });
  ASSERT_TRUE(c.recorder.waitFor([&](const std::vector<Event>& es) {
    for (const Event& e : es)
      if (e.kind == "changed" && e.value == BrokerTableTrades && e.id == first) return true;
    return false;
  }));
  std::string error;
  part.amount = 5000;
  EXPECT_EQ("", execute(c, part, &error));
  // After the split the trade holds 2000, so 5000 is refused.
  EXPECT_EQ(0u, error.find("Bad quantity: 5000")) << "more than the trade holds: " << error;

  // A net close takes every buy of the account and offer.
  Order net;
  // Amount 0 leaves the quantity out of the map; with NetQtyFlag Y the sell closes both remaining
  // buys, which are the two trade deletions awaited below.
  net.buySell = "S";
  net.amount = 0;
  net.type = "CM";
  const std::string netRequest = sendOrder(c.session, [&](IBrokerValueMap* m) {
    fill(m, net);
    m->setString(BrokerParamNetQtyFlag, "Y");
  });
  ASSERT_TRUE(c.recorder.waitRequest(netRequest));
  ASSERT_TRUE(c.recorder.waitFor([](const std::vector<Event>& es) {
    int n = 0;
    for (const Event& e : es) n += e.kind == "deleted" && e.value == BrokerTableTrades;
    return n == 2;
  }));
  EXPECT_TRUE(openTrades().empty());
}

TEST(OrderExecution, EditedEntryOrderKeepsItsIdAndOtoDependentsFollowTheirPrimary) {
  ServerDir dir;
  Connection c(false);
  ASSERT_TRUE(c.login(dir.hosts(baseHosts(kStill, kStillInstruments))));
  Order entry;
  entry.type = "LE";
  entry.rate = 1.0;
  // A limit entry buy at 1.0 is created and then edited to rate 0.9 and amount 2000.
  const std::string id = execute(c, entry);
  ASSERT_FALSE(id.empty());
  Order edit;
  edit.command = "EditOrder";
  edit.orderId = id;
  edit.rate = 0.9;
  edit.amount = 2000;
  const std::string editRequest = send(c, edit);
  ASSERT_TRUE(c.recorder.waitRequest(editRequest));
  std::vector<Event> es = c.recorder.events();
  EXPECT_EQ(BrokerResponseCommand, c.recorder.request(es, editRequest)->value);
  // The row is still found under the original id, so an edit keeps it.
  withRow<IBrokerOrderRow>(c.session, BrokerTableOrders, id, [](IBrokerOrderRow* o) {
    EXPECT_DOUBLE_EQ(0.9, o->getRate());
    EXPECT_EQ(2000, o->getAmount());
  });

  // OTO: a far entry as primary; its dependent waits, and goes when the primary is deleted.
  IBrokerRequestFactory* f = c.session->getRequestFactory();
  IBrokerValueMap* oto = f->createValueMap();
  oto->setString(BrokerParamCommand, "CreateOTO");
  // Both children copy the edited entry's defaults. The primary becomes a stop entry at 1.5 and
  // the dependent a limit entry at 0.8.
  Order primary = entry, dependent = entry;
  primary.type = "SE";
  primary.rate = 1.5;
  dependent.rate = 0.8;
  for (const Order* o : {&primary, &dependent}) {
    IBrokerValueMap* child = f->createValueMap();
    fill(child, *o);
    oto->appendChild(child);
    child->release();
  }
  IBrokerRequest* r = f->createOrderRequest(oto);
  ASSERT_NE(nullptr, r);
  IBrokerRequest* r0 = r->getChildRequest(0);
  IBrokerRequest* r1 = r->getChildRequest(1);
  const std::string primaryRequest = r0->getRequestID(), dependentRequest = r1->getRequestID();
  r0->release();
  r1->release();
  c.session->sendRequest(r);
  r->release();
  oto->release();
  f->release();
  // Only the dependent's answer is awaited before both answers are read from the same snapshot.
  ASSERT_TRUE(c.recorder.waitRequest(dependentRequest));
  es = c.recorder.events();
  const std::string primaryId = c.recorder.request(es, primaryRequest)->text;
  const std::string dependentId = c.recorder.request(es, dependentRequest)->text;
  withRow<IBrokerOrderRow>(c.session, BrokerTableOrders, dependentId, [&](IBrokerOrderRow* o) {
    EXPECT_EQ(BrokerContingencyOTO, o->getContingencyType());
    EXPECT_STREQ(primaryId.c_str(), o->getPrimaryID());
    // The dependent is expected not to be working while its primary waits.
    EXPECT_FALSE(o->getWorkingIndicator());
  });
  Order del;
  del.command = "DeleteOrder";
  del.orderId = primaryId;
  ASSERT_FALSE(execute(c, del).empty());
  ASSERT_TRUE(c.recorder.waitFor([&](const std::vector<Event>& es) {
    for (const Event& e : es)
      if (e.kind == "deleted" && e.id == dependentId) return e.text == "C";
    return false;
  }));
}
