/*
 * Tests market-data history: timeframe metadata, paging of minute snapshots back from the live
 * price, and the placing of hour, day and week bars on the New York trading day. SnapshotClient
 * turns the session's asynchronous snapshot requests into blocking calls. fetch records the
 * request id under the mutex, sends the request and waits. The listener callbacks then pass finish
 * either the bars read from the response or the error text. Dates are OLE automation days.
 */
#include <algorithm>
#include <cmath>

#include "SimTestSupport.h"

using simtest::baseHosts;
using simtest::Connection;
using simtest::ServerDir;

namespace {

// Parallel columns with one entry per bar; error is set only when the request fails.
struct Bars {
  std::vector<double> date, bidOpen, bidClose, askClose;
  std::string error;
};

// Sends snapshot requests and reads each answer inside the callback, as a bridge would.
class SnapshotClient : public IBrokerResponseListener {
 public:
  explicit SnapshotClient(IBrokerSession* s) : session_(s) { session_->subscribeResponse(this); }
  ~SnapshotClient() { session_->unsubscribeResponse(this); }
  long addRef() override { return 1; }
  long release() override { return 1; }

  Bars fetch(const char* instrument, const char* timeframe, double from, double to, bool skipWeekends) {
    IBrokerRequestFactory* f = session_->getRequestFactory();
    IBrokerTimeframeCollection* tfs = f->getTimeframeCollection();
    IBrokerTimeframe* tf = tfs->get(timeframe);
    EXPECT_NE(nullptr, tf) << timeframe;
    IBrokerRequest* r = f->createMarketDataSnapshotRequestInstrument(instrument, tf, tf->getQueryDepth());
    f->fillMarketDataSnapshotRequestTime(r, from, to, skipWeekends, 0);
    {
      std::lock_guard<std::mutex> lock(mu_);
      // The id is stored before sending, so a callback that arrives at once on the session's
      // thread can still match it.
      id_ = r->getRequestID();
      done_ = false;
      bars_ = Bars();
    }
    session_->sendRequest(r);
    r->release();
    tf->release();
    tfs->release();
    f->release();
    std::unique_lock<std::mutex> lock(mu_);
    // Waits at most five seconds; on a timeout the test fails and the Bars reset above is returned
    // empty.
    EXPECT_TRUE(cv_.wait_for(lock, std::chrono::seconds(5), [&] { return done_; }));
    return bars_;
  }

  void onRequestCompleted(const char* rid, IBrokerResponse* response) override {
    Bars b;
    IBrokerResponseReaderFactory* rf = session_->getResponseReaderFactory();
    IBrokerMarketDataSnapshotResponseReader* rd = rf->createMarketDataSnapshotReader(response);
    // A snapshot response must not be readable as an order response.
    EXPECT_EQ(nullptr, rf->createOrderResponseReader(response));
    for (int i = 0; rd != nullptr && i < rd->size(); ++i) {
      b.date.push_back(rd->getDate(i));
      b.bidOpen.push_back(rd->getBidOpen(i));
      b.bidClose.push_back(rd->getBidClose(i));
      b.askClose.push_back(rd->getAskClose(i));
      // Each bar is sanity-checked: its low is not above its open or close, its high is not below
      // them, and its volume is positive.
      EXPECT_LE(rd->getBidLow(i), std::min(rd->getBidOpen(i), rd->getBidClose(i)));
      EXPECT_GE(rd->getAskHigh(i), std::max(rd->getAskOpen(i), rd->getAskClose(i)));
      EXPECT_GT(rd->getVolume(i), 0);
    }
    if (rd != nullptr) rd->release();
    rf->release();
    finish(rid, b);
  }
  void onRequestFailed(const char* rid, const char* error) override {
    Bars b;
    b.error = error;
    finish(rid, b);
  }
  void onTablesUpdates(IBrokerResponse*) override {}

 private:
  void finish(const char* rid, const Bars& b) {
    std::lock_guard<std::mutex> lock(mu_);
    // Answers to other requests, such as a fetch that already timed out, are ignored.
    if (id_ != rid) return;
    bars_ = b;
    done_ = true;
    cv_.notify_all();
  }
  IBrokerSession* session_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::string id_;
  bool done_ = false;
  Bars bars_;
};

// One minute as a fraction of a day: 1/1440, about 0.000694.
constexpr double kMinute = 1.0 / 1440;

}  // namespace

TEST(History, TimeframesCarryTheirQueryDepths) {
  // A fresh session needs no login to list its timeframes.
  IBrokerSession* s = BrokerTransport::createSession();
  IBrokerRequestFactory* f = s->getRequestFactory();
  IBrokerTimeframeCollection* tfs = f->getTimeframeCollection();
  std::vector<std::string> ids;
  for (int i = 0; i < tfs->size(); ++i) {
    IBrokerTimeframe* tf = tfs->get(i);
    ids.push_back(tf->getID());
    EXPECT_GT(tf->getQueryDepth(), 0);
    tf->release();
  }
  // The collection lists the timeframes in this fixed order, from ticks up to months.
  EXPECT_EQ((std::vector<std::string>{"t1", "m1", "m5", "m15", "m30", "H1", "H2", "H3", "H4", "H6", "H8", "D1", "W1",
                                      "M1"}),
            ids);
  // An id that is not listed yields null rather than the nearest timeframe.
  EXPECT_EQ(nullptr, tfs->get("m2"));
  IBrokerTimeframe* h4 = tfs->get("H4");
  EXPECT_EQ(BrokerTimeframeHour, h4->getUnit());
  EXPECT_EQ(4, h4->getSize());
  h4->release();
  tfs->release();
  f->release();
  s->release();
}

TEST(History, SnapshotsPageBackwardsAndTheLastBarJoinsTheLivePrice) {
  ServerDir dir;
  // One EUR/USD tick a minute for a day of history; the next live tick is twenty minutes away.
  Connection c(false);
  ASSERT_TRUE(c.login(dir.hosts(baseHosts("speed = realtime\n", "\n[instrument EUR/USD]\ntick_ms = 60000\n"))));
  SnapshotClient client(c.session);
  std::vector<double> all;
  Bars page = client.fetch("EUR/USD", "m1", 0, 0, false);
  // The first request, with no range, returns the 300 newest minute bars.
  ASSERT_EQ(300u, page.date.size());

  double bid = 0, time = 0;
  IBrokerTableManager* m = c.session->getTableManager();
  IBrokerTable* offers = m->getTable(BrokerTableOffers);
  IBrokerRow* row = offers->findRow("1");
  bid = brokerRowAs<IBrokerOfferRow>(row)->getBid();
  time = brokerRowAs<IBrokerOfferRow>(row)->getTime();
  row->release();
  offers->release();
  m->release();
  EXPECT_DOUBLE_EQ(bid, page.bidClose.back()) << "the newest bar closes at the offer's price";
  // The last bar starts at the offer time floored to the minute. The 1e-6 nudge stops a time a
  // hair below a whole minute from flooring one minute early, so 59.9999999 minutes counts as 60.
  EXPECT_NEAR(std::floor(time / kMinute + 1e-6) * kMinute, page.date.back(), 1e-7);

  int pages = 0;
  // Pages back until a page holds only the bar it was asked up to, with a cap of 20 pages.
  while (page.date.size() > 1 && pages < 20) {
    ++pages;
    for (size_t i = 1; i < page.date.size(); ++i) EXPECT_NEAR(kMinute, page.date[i] - page.date[i - 1], 1e-7);
    if (!all.empty()) {
      EXPECT_DOUBLE_EQ(all.front(), page.date.back()) << "a page ends with the bar it was asked up to";
    }
    // Later pages repeat the requested bar as their last entry, so that bar is dropped; the first
    // page is taken whole.
    all.insert(all.begin(), page.date.begin(), page.date.end() - (all.empty() ? 0 : 1));
    // Asks for the bars up to the oldest one held so far, stepping back one page at a time.
    page = client.fetch("EUR/USD", "m1", 0, page.date.front(), false);
  }
  EXPECT_EQ(1441u, all.size()) << "a day of minutes plus the opening one";
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));

  // A range from..to gives the bars that start within it.
  Bars range = client.fetch("EUR/USD", "m5", all[all.size() - 60], all[all.size() - 31], false);
  ASSERT_FALSE(range.date.empty());
  EXPECT_GE(range.date.front(), all[all.size() - 60] - 1e-7);
  EXPECT_LE(range.date.back(), all[all.size() - 31] + 1e-7);

  // An unknown instrument comes back through onRequestFailed with this text.
  EXPECT_EQ("Unknown instrument: XAU/USD", client.fetch("XAU/USD", "m1", 0, 0, false).error);
}

TEST(History, BarsFollowTheNewYorkTradingDayAndWeekendsAreLeftOutWhenAsked) {
  ServerDir dir;
  // Three days of ten-minute ticks ending Monday 2026-03-09 10:00 UTC: Friday, the weekend, Monday.
  // New York moves to daylight saving time on Sunday 2026-03-08, so the trading day begins at
  // 22:00 UTC until then and at 21:00 UTC afterwards.
  Connection c(false);
  ASSERT_TRUE(c.login(dir.hosts(baseHosts("speed = realtime\nstart = 2026-03-09 10:00:00\nhistory_days = 3\n",
                                          "\n[instrument GBP/USD]\ntick_ms = 600000\n"))));
  SnapshotClient client(c.session);
  const double mar4 = 46085;  // 2026-03-04 00:00 UTC
  const double hour = 1.0 / 24;
  // The weekend runs from 22:00 UTC two days after mar4 to 21:00 UTC four days after. That is 2 ×
  // 24 − 1 = 47 hours, because the start hour moves back by one within it.
  const double weekendStart = mar4 + 2 + 22 * hour, weekendEnd = mar4 + 4 + 21 * hour;
  // The 1e-7-day tolerance absorbs rounding in the OLE dates; a bar starting at weekendEnd counts
  // as trading.
  auto weekend = [&](double ole) { return ole > weekendStart - 1e-7 && ole < weekendEnd - 1e-7; };

  Bars with = client.fetch("GBP/USD", "H1", 0, 0, false);
  Bars without = client.fetch("GBP/USD", "H1", 0, 0, true);
  EXPECT_EQ(47, std::count_if(with.date.begin(), with.date.end(), weekend)) << "the weekend lost an hour";
  EXPECT_EQ(0, std::count_if(without.date.begin(), without.date.end(), weekend));
  // Skipping weekends removes exactly the 47 weekend hours and nothing else.
  EXPECT_EQ(with.date.size() - 47, without.date.size());

  auto near = [](const std::vector<double>& got, const std::vector<double>& expected) {
    if (got.size() != expected.size()) return false;
    for (size_t i = 0; i < got.size(); ++i)
      if (std::fabs(got[i] - expected[i]) > 1e-7) return false;
    return true;
  };
  // Each trading day is named by its start, 17:00 New York time the evening before.
  const double friday = mar4 + 1 + 22 * hour, saturday = mar4 + 2 + 22 * hour, sunday = mar4 + 3 + 22 * hour,
               monday = mar4 + 4 + 21 * hour;
  std::vector<double> days = client.fetch("GBP/USD", "D1", 0, 0, false).date;
  EXPECT_TRUE(near(days, {friday, saturday, sunday, monday})) << days.size() << " days";
  days = client.fetch("GBP/USD", "D1", 0, 0, true).date;
  // Skipping weekends drops the two days whose start falls on a weekend evening.
  EXPECT_TRUE(near(days, {friday, monday})) << days.size() << " days";
  std::vector<double> weeks = client.fetch("GBP/USD", "W1", 0, 0, true).date;
  // The first week starts three days before mar4 at 22:00 UTC. With weekends skipped, the second
  // week is dated monday, its first trading day.
  EXPECT_TRUE(near(weeks, {mar4 - 3 + 22 * hour, monday})) << "weeks begin on Sunday 17:00; " << weeks.size();
}

TEST(History, HourBarsKeepTheirWallClockAcrossTheClockChanges) {
  // Four-hour bars count from 17:00 New York time on the wall clock; on the Sunday of a clock
  // change one bar is an hour shorter or longer. Hours in UTC of the bars of that Sunday's
  // trading day, which begins on the Saturday (OLE day given).
  struct Case {
    const char* name;
    const char* start;  // the Monday after
    double saturday;
    std::vector<double> hours;
  };
  // In spring the bar starting at hour 30 lasts three hours, so the next one starts at 33. In
  // autumn the bar at hour 29 lasts five hours, so the next one starts at 34.
  const std::vector<Case> cases = {
      {"spring", "2026-03-09 10:00:00", 46088, {22, 26, 30, 33, 37, 41}},
      // The repeated hour counts as its first, daylight time, occurrence.
      {"autumn", "2026-11-02 10:00:00", 46326, {21, 25, 29, 34, 38, 42}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ServerDir dir;
    Connection c(false);
    ASSERT_TRUE(c.login(dir.hosts(baseHosts(std::string("speed = realtime\nhistory_days = 3\nstart = ") + k.start + "\n",
                                            "\n[instrument GBP/USD]\ntick_ms = 600000\n"))));
    SnapshotClient client(c.session);
    std::vector<double> hours;
    for (double d : client.fetch("GBP/USD", "H4", 0, 0, false).date) {
      // Hours since 00:00 UTC of the Saturday, rounded to a thousandth to drop floating error, so
      // 26 means 02:00 UTC on the Sunday.
      const double h = (d - k.saturday) * 24;
      // Keeps only the bars that start between the first listed hour and just under four hours
      // after the last one, which is that one trading day.
      if (h > k.hours.front() - 0.01 && h < k.hours.back() + 3.99) hours.push_back(std::round(h * 1000) / 1000);
    }
    EXPECT_EQ(k.hours, hours);
  }
}
