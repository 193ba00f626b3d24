// A client unsubscribes a listener and destroys it at once; logout's status 0 lets it destroy its
// table listeners. The simulator must not call or release such a listener afterwards, not even
// when a call to it was running on the session thread then.
#include <algorithm>
#include <memory>

#include "SimTestSupport.h"

using simtest::baseHosts;
using simtest::ServerDir;

namespace {

using Clock = std::chrono::steady_clock;

bool pollUntil(const std::function<bool()>& done, int ms = 5000) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

// Counts every call or reference change that reaches it once it is marked gone. When `hold` is set
// its first callback waits until the test is about to unsubscribe, so the unsubscribe meets a
// running call.
class Probe : public IBrokerSessionStatus, public IBrokerResponseListener, public IBrokerTableListener {
 public:
  long addRef() override { return touch(), 1; }
  long release() override { return touch(), 1; }
  void onSessionStatusChanged(int) override { call(); }
  void onLoginFailed(const char*) override { call(); }
  void onRequestCompleted(const char*, IBrokerResponse*) override { call(); }
  void onRequestFailed(const char*, const char*) override { call(); }
  void onTablesUpdates(IBrokerResponse*) override { call(); }
  void onAdded(const char*, IBrokerRow*) override { call(); }
  void onChanged(const char*, IBrokerRow*) override { call(); }
  void onDeleted(const char*, IBrokerRow*) override { call(); }
  void onStatusChanged(int) override { call(); }

  std::atomic<bool> hold{true};
  std::atomic<bool> entered{false};    // a callback has started
  std::atomic<bool> releasing{false};  // the test is about to unsubscribe
  std::atomic<bool> gone{false};       // the client would have destroyed it now
  std::atomic<int> lateTouches{0};

 private:
  void touch() {
    if (gone) ++lateTouches;
  }
  void call() {
    touch();
    if (!entered.exchange(true) && hold) {
      pollUntil([&] { return releasing.load(); });
      // Stay inside the call a little longer than an unsubscribe that does not wait would take.
      const auto until = Clock::now() + std::chrono::milliseconds(20);
      while (Clock::now() < until && !gone) std::this_thread::yield();
    }
    touch();
  }
};

IBrokerTable* offers(IBrokerSession* s) {
  IBrokerTableManager* m = s->getTableManager();
  IBrokerTable* t = m->getTable(BrokerTableOffers);
  m->release();
  return t;
}

void requestSnapshot(IBrokerSession* s) {
  IBrokerRequestFactory* f = s->getRequestFactory();
  IBrokerTimeframeCollection* tfs = f->getTimeframeCollection();
  IBrokerTimeframe* tf = tfs->get("m1");
  IBrokerRequest* r = f->createMarketDataSnapshotRequestInstrument("EUR/USD", tf, 10);
  s->sendRequest(r);
  r->release();
  tf->release();
  tfs->release();
  f->release();
}

}  // namespace

TEST(ListenerLifetime, UnsubscribeWaitsForARunningCallbackAndEndsAllCalls) {
  struct Case {
    const char* name;
    std::function<void(IBrokerSession*, Probe*)> subscribe, start, unsubscribe;
  };
  const std::vector<Case> cases = {
      {"status listener, logout's status changes",
       [](IBrokerSession* s, Probe* p) { s->subscribeSessionStatus(p); },
       [](IBrokerSession* s, Probe*) { s->logout(); },
       [](IBrokerSession* s, Probe* p) { s->unsubscribeSessionStatus(p); }},
      {"response listener, snapshot answers",
       [](IBrokerSession* s, Probe* p) { s->subscribeResponse(p); },
       [](IBrokerSession* s, Probe*) { requestSnapshot(s); },
       [](IBrokerSession* s, Probe* p) { s->unsubscribeResponse(p); }},
      {"table listener, offers streaming",
       [](IBrokerSession* s, Probe* p) {
         IBrokerTable* t = offers(s);
         t->subscribeUpdate(BrokerUpdateUpdate, p);
         t->release();
       },
       [](IBrokerSession*, Probe*) {},  // the ticks
       [](IBrokerSession* s, Probe* p) {
         IBrokerTable* t = offers(s);
         t->unsubscribeUpdate(BrokerUpdateUpdate, p);
         t->release();
       }},
  };
  ServerDir dir;
  const std::string url = dir.hosts(baseHosts());
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    for (int round = 0; round < 5; ++round) {
      Probe probe;  // outlives the session whatever happens
      simtest::Connection c(false);
      ASSERT_TRUE(c.login(url));
      k.subscribe(c.session, &probe);
      k.start(c.session, &probe);
      ASSERT_TRUE(pollUntil([&] { return probe.entered.load(); }));
      probe.releasing = true;
      k.unsubscribe(c.session, &probe);
      probe.gone = true;
      // More work that would reach the probe if it were still subscribed: an answer, then logout.
      requestSnapshot(c.session);
      c.session->logout();
      ASSERT_TRUE(c.recorder.waitFor([](const std::vector<simtest::Event>& es) {
        return std::any_of(es.begin(), es.end(), [](const simtest::Event& e) {
          return e.kind == "completed" || e.kind == "failed";
        });
      }));
      ASSERT_TRUE(c.recorder.waitStatus(BrokerStatusDisconnected));
      EXPECT_EQ(0, probe.lateTouches.load()) << "round " << round;
    }
  }
}

namespace {

// Marks its table listener gone when it sees status 0, as a client that then destroys it would.
class DropsTablesOnDisconnect : public IBrokerSessionStatus {
 public:
  explicit DropsTablesOnDisconnect(IBrokerSession* s, Probe* tables) : s_(s), tables_(tables) {}
  long addRef() override { return 1; }
  long release() override { return 1; }
  void onLoginFailed(const char*) override {}
  void onSessionStatusChanged(int status) override {
    if (status == BrokerStatusConnected) {
      IBrokerTable* t = offers(s_);
      t->subscribeUpdate(BrokerUpdateUpdate, tables_);
      t->subscribeStatus(tables_);
      t->release();
    }
    if (status == BrokerStatusDisconnected) tables_->gone = true;
  }

 private:
  IBrokerSession* s_;
  Probe* tables_;
};

}  // namespace

TEST(ListenerLifetime, TableListenersAreLetGoBeforeLogoutReportsDisconnected) {
  ServerDir dir;
  const std::string url = dir.hosts(baseHosts());
  Probe tables;
  tables.hold = false;
  simtest::Connection c(false);
  DropsTablesOnDisconnect client(c.session, &tables);
  c.session->subscribeSessionStatus(&client);
  ASSERT_TRUE(c.login(url));
  ASSERT_TRUE(pollUntil([&] { return tables.entered.load(); }));
  c.session->logout();
  ASSERT_TRUE(pollUntil([&] { return tables.gone.load(); }));
  c.session->unsubscribeSessionStatus(&client);
  EXPECT_EQ(0, tables.lateTouches.load());
}

TEST(ListenerLifetime, ListenersDestroyedRightAfterUnsubscribeWhileTicksStream) {
  // Under a sanitizer a late call or release reaches freed memory; repeated to meet every moment
  // of the session thread's work.
  ServerDir dir;
  simtest::Connection c(false);
  ASSERT_TRUE(c.login(dir.hosts(baseHosts())));
  for (int i = 0; i < 200; ++i) {
    auto table = std::make_unique<Probe>();
    auto responses = std::make_unique<Probe>();
    table->hold = false;
    responses->hold = false;
    IBrokerTable* t = offers(c.session);
    t->subscribeUpdate(BrokerUpdateUpdate, table.get());
    c.session->subscribeResponse(responses.get());
    requestSnapshot(c.session);
    ASSERT_TRUE(pollUntil([&] { return table->entered.load(); }));
    t->unsubscribeUpdate(BrokerUpdateUpdate, table.get());
    c.session->unsubscribeResponse(responses.get());
    t->release();
    table.reset();
    responses.reset();
  }
}
