/*
 * Exercises the [faults] section of the hosts configuration. Each test writes a server folder with
 * baseHosts, logs in, and checks the recorded status codes and request failures. marketBuy sends a
 * buy of 1000 units of offer 1 on account 1001 and returns its request id. failure waits for that
 * request and gives its failure text. The tests cover a lost session that reconnects, one that
 * stays lost, a delayed login with refused requests, and a logout that cancels a delayed login.
 */
#include "SimTestSupport.h"

using simtest::baseHosts;
using simtest::Connection;
using simtest::Event;
using simtest::ServerDir;

namespace {

std::string marketBuy(Connection& c) {
  return simtest::sendOrder(c.session, [](IBrokerValueMap* m) {
    m->setString(BrokerParamCommand, "CreateOrder");
    m->setString(BrokerParamAcctID, "1001");
    m->setString(BrokerParamOfferID, "1");
    m->setString(BrokerParamBuySell, "B");
    m->setInt(BrokerParamQuantity, 1000);
  });
}

std::string failure(Connection& c, const std::string& requestId) {
  EXPECT_TRUE(c.recorder.waitRequest(requestId));
  std::vector<Event> es = c.recorder.events();
  const Event* e = c.recorder.request(es, requestId);
  // An empty result means the request did not fail, so EXPECT_EQ("", ...) asserts that the order
  // succeeded.
  return e && e->kind == "failed" ? e->text : "";
}

}  // namespace

TEST(FaultPlan, LosesTheSessionAfterTicksAndReconnects) {
  ServerDir dir;
  Connection c(false);
  ASSERT_TRUE(c.login(dir.hosts(baseHosts("speed = max\n", "[faults]\nlose_after_ticks = 50\nreconnect_after_ms = 30\n"))));
  ASSERT_TRUE(c.recorder.waitFor([](const std::vector<Event>& es) {
    int connected = 0;
    for (const Event& e : es) connected += e.kind == "status" && e.value == BrokerStatusConnected;
    // Two Connected statuses are expected: one from the login and one after the 30 ms
    // reconnection.
    return connected == 2;
  }));
  EXPECT_EQ((std::vector<int>{1, 3, 6, 4, 3}), c.recorder.statuses());
  // The tables refresh again after the reconnection, as after the login.
  ASSERT_TRUE(c.recorder.waitFor([](const std::vector<Event>& es) {
    int loaded = 0;
    for (const Event& e : es) loaded += e.kind == "managerStatus" && e.value == BrokerTablesLoaded;
    return loaded == 2;
  }));
  // Trading works again once reconnected.
  EXPECT_EQ("", failure(c, marketBuy(c)));
}

TEST(FaultPlan, LostSessionStaysLostAndRefusesRequestsUntilLogout) {
  ServerDir dir;
  Connection c(false);
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(c.login(dir.hosts(baseHosts("speed = realtime\n", "[faults]\nlose_after_ms = 100\n"))));
  ASSERT_TRUE(c.recorder.waitStatus(BrokerStatusSessionLost));
  // The loss must not arrive before the configured 100 ms.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  EXPECT_EQ("Session lost", failure(c, marketBuy(c)));
  const double frozen = c.session->getServerTime();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // long enough for a running clock to move
  EXPECT_EQ(frozen, c.session->getServerTime()) << "the server clock stops while the session is lost";
  c.session->logout();
  ASSERT_TRUE(c.recorder.waitStatus(BrokerStatusDisconnected));
  EXPECT_EQ((std::vector<int>{1, 3, 6, 5, 0}), c.recorder.statuses());
}

TEST(FaultPlan, DelaysTheLoginAndRefusesAShareOfRequests) {
  ServerDir dir;
  Connection c(false);
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(c.login(dir.hosts(baseHosts("speed = realtime\n", "[faults]\nlogin_delay_ms = 150\nrefuse_share = 1\n"))));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
  // With refuse_share at 1, the very first order is already refused.
  EXPECT_EQ("Request refused by the server", failure(c, marketBuy(c)));
}

TEST(FaultPlan, LogoutDuringTheLoginDelayCancelsTheLogin) {
  ServerDir dir;
  Connection c(false);
  std::string url = dir.hosts(baseHosts("speed = realtime\n", "[faults]\nlogin_delay_ms = 200\n"));
  ASSERT_TRUE(c.session->login("demo", "secret", url.c_str(), "Demo"));
  ASSERT_TRUE(c.recorder.waitStatus(BrokerStatusConnecting));
  c.session->logout();
  ASSERT_TRUE(c.recorder.waitStatus(BrokerStatusDisconnected));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // past the delay: nothing more may come
  // The status list ends with the logout's codes, and no late login status follows it.
  EXPECT_EQ((std::vector<int>{1, 5, 0}), c.recorder.statuses());
}
