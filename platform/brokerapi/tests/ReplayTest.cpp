/*
 * Checks that a simulated server replays deterministic price streams: the same configuration twice
 * yields identical tick text and a different seed yields different text. The replay helper opens a
 * session, subscribes a collector to Offers updates once the session reports Connected, waits for
 * a set number of ticks, and then tears the session down. Tick files are also checked: ticks from
 * several files must arrive merged in time order.
 */
#include "SimTestSupport.h"

using simtest::baseHosts;
using simtest::ServerDir;

namespace {

// Collects every offer change as "offer bid ask time".
class TickCollector : public IBrokerTableListener {
 public:
  // Reference counting is a no-op because the collector lives on the replay stack and outlives the
  // session that calls it.
  long addRef() override { return 1; }
  long release() override { return 1; }
  void onAdded(const char*, IBrokerRow*) override {}
  void onDeleted(const char*, IBrokerRow*) override {}
  void onStatusChanged(int) override {}
  // Formats each change into one string so whole runs can be compared with a single vector
  // equality, timestamps included.
  void onChanged(const char* id, IBrokerRow* row) override {
    IBrokerOfferRow* o = brokerRowAs<IBrokerOfferRow>(row);
    char line[128];
    std::snprintf(line, sizeof line, "%s %.5f %.5f %.8f", id, o->getBid(), o->getAsk(), o->getTime());
    std::lock_guard<std::mutex> lock(mu_);
    // Appends under the mutex because callbacks arrive on the session thread while waitFor reads
    // on the test thread.
    ticks_.push_back(line);
    cv_.notify_all();
  }
  // Returns a copy of everything collected so far, even on timeout; the timeout is only recorded
  // as a failed expectation, so callers still check the size.
  std::vector<std::string> waitFor(size_t n) {
    std::unique_lock<std::mutex> lock(mu_);
    EXPECT_TRUE(cv_.wait_for(lock, std::chrono::seconds(10), [&] { return ticks_.size() >= n; }));
    return ticks_;
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<std::string> ticks_;
};

// Status listener that subscribes the collector to Offers updates on connection.
class Subscriber : public IBrokerSessionStatus {
 public:
  Subscriber(IBrokerSession* s, TickCollector* c) : s_(s), c_(c) {}
  long addRef() override { return 1; }
  long release() override { return 1; }
  void onLoginFailed(const char*) override {}
  // Statuses other than Connected are ignored, so the subscription happens once per login.
  void onSessionStatusChanged(int status) override {
    if (status != BrokerStatusConnected) return;
    IBrokerTableManager* m = s_->getTableManager();
    IBrokerTable* t = m->getTable(BrokerTableOffers);
    t->subscribeUpdate(BrokerUpdateUpdate, c_);
    // Both references were handed out by getTable and getTableManager and are dropped as soon as
    // the subscription is in place.
    t->release();
    m->release();
  }

 private:
  IBrokerSession* s_;
  TickCollector* c_;
};

// The status listener is subscribed and table-manager mode is chosen before login, so the
// Connected callback that subscribes the collector cannot be missed.
std::vector<std::string> replay(const std::string& url, size_t n) {
  TickCollector collector;
  IBrokerSession* s = BrokerTransport::createSession();
  Subscriber sub(s, &collector);
  s->subscribeSessionStatus(&sub);
  s->useTableManager(BrokerTableManagerYes, nullptr);
  s->login("demo", "secret", url.c_str(), "Demo");
  std::vector<std::string> ticks = collector.waitFor(n);
  // Logout comes before unsubscribing so the status listener is still attached while the session
  // winds down.
  s->logout();
  s->unsubscribeSessionStatus(&sub);
  s->release();  // joins the session thread: no callback can reach the collector afterwards
  return ticks;
}

}  // namespace

TEST(Replay, TheSameConfigurationGivesTheSameTicks) {
  ServerDir dir;
  // max_ticks matches the count waited for, so each run stops at exactly 300 ticks and the two
  // vectors can be compared element by element.
  const std::string same = dir.write("same.cfg", baseHosts("speed = max\nmax_ticks = 300\n"));
  std::vector<std::string> first = replay(same, 300), second = replay(same, 300);
  ASSERT_EQ(300u, first.size());
  EXPECT_EQ(first, second);
  const std::string other = dir.write("other.cfg", baseHosts("speed = max\nmax_ticks = 300\nseed = 8\n"));
  // Only the seed differs from the first file, so any difference in the ticks comes from the seed.
  EXPECT_NE(first, replay(other, 300)) << "another seed walks elsewhere";
}

TEST(Replay, TickFilesReplayInTimeOrderAcrossInstruments) {
  ServerDir dir;
  // The extra trailing field on the second EUR row is accepted by the parser; only the first three
  // fields are checked below.
  dir.write("eur.csv", "2026-03-04 12:00:00,1.10000,1.10010\n2026-03-04 12:00:02,1.10020,1.10030,4\n");
  // The GBP file starts with a header row, while the EUR file has none.
  dir.write("gbp.csv", "time,bid,ask\n2026-03-04 12:00:00.500,1.27000,1.27020\n2026-03-04 12:00:01,1.27010,1.27030\n");
  // The instrument sections repeat ones from baseHosts and add keys to them, so the offer ids stay
  // 1 for EUR/USD, 2 for USD/JPY and 3 for GBP/USD.
  const std::string url = dir.hosts(
      baseHosts("speed = max\nmax_ticks = 3\n",
                "\n[instrument EUR/USD]\nticks = eur.csv\n[instrument GBP/USD]\nticks = gbp.csv\n"
                "[instrument USD/JPY]\ntick_ms = 86400000\n"));
  // Matching is done on the prefix of each string, which is the offer id followed by bid and ask,
  // so the time field does not affect the checks.
  std::vector<std::string> ticks = replay(url, 3);
  ASSERT_EQ(3u, ticks.size());
  // The first tick at or after the start opens an offer that has no history; the rest are live.
  EXPECT_EQ(0u, ticks[0].find("3 1.27010 1.27030")) << ticks[0];
  EXPECT_EQ(0u, ticks[1].find("1 1.10020 1.10030")) << ticks[1];
  EXPECT_EQ(0u, ticks[2].find("2 ")) << ticks[2];
}
