// The kit's archive loader through its public API: price sources filled with
// the candles of their period from stored minute bars, the engine's zone and
// candle cut, status and completion on the kit's thread, archive failures as
// engine errors, empty ranges, refusals, and a loader left to its run.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TimeTestUtil.h"
#include "orvane3/IntegrationPriceSource.h"
#include "orvane3/PriceStream.h"
#include "orvane3/ZephPriceSourceLoader.h"
#include "zeph/Zeph.h"
#include "ZephTestUtil.h"

using namespace orvane3;
using namespace orvane3::IntegrationTools;
using orvane3::testing::at;
using orvane3::testing::text;
using zeph::testing::Gate;
using zeph::testing::ScratchArchive;
using zeph::testing::updateInstruments;
using zeph::testing::waitUntil;

namespace {

// Records the loader's reports; at completion it also takes the error count,
// as a caller does there. `onStatus` runs inside a status report.
class RecordingLoaderCallback : public IZephPriceSourceLoaderCallback {
public:
    // In the two-task run below, first is 2, second counts 0, 1 and then 2, and action is "Loading
    // <instrument> <period>" or "Completed".
    struct Status {
        int first, second;
        std::string action;
    };

    // The record is made under the lock, but onStatus runs after it is released, so a hook that
    // blocks (the Gate below) does not keep readers such as completed() waiting on mu_.
    void onLoadPriceSourcesStatus(int first, int second, const char* action) override {
        {
            std::lock_guard<std::mutex> lock(mu_);
            statuses_.push_back({first, second, action ? action : ""});
            threads_.push_back(std::this_thread::get_id());
        }
        if (onStatus) onStatus();
    }
    // The loader is queried before mu_ is taken, so no lock is held while calling into it. Without
    // a loader set, errors are recorded as -1 and the restart as false.
    void onLoadPriceSourcesCompleted() override {
        int errors = loader ? loader->getErrorCount() : -1;
        // A restart tried from inside the completion report; the status test expects it to be
        // refused.
        bool again = loader ? loader->executeAllTasksAsync() : false;
        std::lock_guard<std::mutex> lock(mu_);
        ++completed_;
        errorsAtCompletion_ = errors;
        restartedFromCompletion_ = again;
        threads_.push_back(std::this_thread::get_id());
    }

    int completed() const {
        std::lock_guard<std::mutex> lock(mu_);
        return completed_;
    }
    // At least n completions must have arrived; the result is waitUntil's, which callers assert to
    // be true.
    bool waitCompleted(int n = 1) const { return waitUntil([this, n] { return completed() >= n; }); }
    std::vector<Status> statuses() const {
        std::lock_guard<std::mutex> lock(mu_);
        return statuses_;
    }
    std::vector<std::thread::id> threads() const {
        std::lock_guard<std::mutex> lock(mu_);
        return threads_;
    }
    int errorsAtCompletion() const {
        std::lock_guard<std::mutex> lock(mu_);
        return errorsAtCompletion_;
    }
    bool restartedFromCompletion() const {
        std::lock_guard<std::mutex> lock(mu_);
        return restartedFromCompletion_;
    }

    ZephPriceSourceLoader* loader = nullptr;   // set before the run; not owned
    std::function<void()> onStatus;

private:
    mutable std::mutex mu_;
    std::vector<Status> statuses_;
    std::vector<std::thread::id> threads_;
    int completed_ = 0;
    // -1 until a completion arrives while loader is set.
    int errorsAtCompletion_ = -1;
    bool restartedFromCompletion_ = false;
};

// Minute i of the scratch archive (UTC 2024-03-04 14:50 + i, engine 09:50 + i
// while the engine zone is five hours behind): prices rise by 0.001 a minute.
const int kMinutes = 80;
// Minute 10 opens at 1.110. Because prices only rise, a candle of minutes a..b has the open and
// low of minute a and the high and close of minute b.
double bidOpen(int i) { return 1.1 + i * 0.001; }
double bidHigh(int i) { return bidOpen(i) + 0.0005; }
double bidLow(int i) { return bidOpen(i) - 0.0005; }
double bidClose(int i) { return bidOpen(i) + 0.0002; }
// Added to all four bid prices to give the ask prices.
const double kSpread = 0.0002;

class ZephLoaderTest : public ::testing::Test {
protected:
    // Writes a two-instrument list and 80 EUR/USD minute bars, then reads the instrument list
    // through the client; without that read, every task fails, as a later test shows.
    void SetUp() override {
        ASSERT_FALSE(archive_.path().empty());
        dir_ = archive_.path();
        std::filesystem::create_directories(dir_ + "/m1");
        archive_.write("instruments.csv", "EUR/USD,EUR,1,5,0.0001,1000,1\n"
                                          "USD/JPY,USD,1,3,0.01,1000,1\n");
        std::ofstream bars(dir_ + "/m1/EUR_USD.csv");
        for (int i = 0; i < kMinutes; ++i) {
            char line[256];
            // Columns: time, bid O/H/L/C, ask O/H/L/C, volume i+1. i=0 gives 14:50, i=10 gives
            // 15:00 and i=79 gives 16:09, that is 09:50 to 11:09 in the engine zone.
            std::snprintf(line, sizeof line,
                          "2024-03-04 %02d:%02d,%.5f,%.5f,%.5f,%.5f,%.5f,%.5f,%.5f,%.5f,%d\n",
                          14 + (50 + i) / 60, (50 + i) % 60, bidOpen(i), bidHigh(i), bidLow(i),
                          bidClose(i), bidOpen(i) + kSpread, bidHigh(i) + kSpread,
                          bidLow(i) + kSpread, bidClose(i) + kSpread, i + 1);
            bars << line;
        }
        bars.close();
        client_ = zeph::createZeph("archive.example", 80, dir_.c_str(), nullptr, -7, 0);
        ASSERT_NE(nullptr, client_);
        ASSERT_EQ(zeph::testing::RecordingCallback::COMPLETED, updateInstruments(client_));
    }
    void TearDown() override {
        if (client_) client_->release();
    }

    static ObjRef<PriceSource> source(const char* instrument, const char* period) {
        return ObjRef<PriceSource>(new PriceSource(instrument, 0, period, 5, 0.0001, 1000000, 0));
    }

    ScratchArchive archive_;
    std::string dir_;
    zeph::IZeph* client_ = nullptr;
};

struct Candle {
    double date;
    int first, last;   // the minutes gathered
};

// Each bar's volume is the sum of i+1 over its minutes: minutes 10..14 give 11+12+13+14+15 = 65.
void expectCandles(PriceSource* s, const std::vector<Candle>& expected, const std::string& what) {
    ObjRef<IPriceStream> bid(s->getBidPrices());
    ObjRef<IPriceStream> ask(s->getAskPrices());
    ASSERT_EQ(static_cast<int>(expected.size()), s->count()) << what;
    ASSERT_EQ(s->count(), bid->size()) << what;
    for (int k = 0; k < s->count(); ++k) {
        const Candle& c = expected[k];
        std::string where = what + " bar " + std::to_string(k);
        EXPECT_EQ(text(c.date), text(bid->date(k))) << where;
        EXPECT_NEAR(bidOpen(c.first), bid->open(k), 1e-9) << where;
        EXPECT_NEAR(bidHigh(c.last), bid->high(k), 1e-9) << where;
        EXPECT_NEAR(bidLow(c.first), bid->low(k), 1e-9) << where;
        EXPECT_NEAR(bidClose(c.last), bid->close(k), 1e-9) << where;
        EXPECT_NEAR(bidOpen(c.first) + kSpread, ask->open(k), 1e-9) << where;
        EXPECT_NEAR(bidHigh(c.last) + kSpread, ask->high(k), 1e-9) << where;
        EXPECT_NEAR(bidLow(c.first) + kSpread, ask->low(k), 1e-9) << where;
        EXPECT_NEAR(bidClose(c.last) + kSpread, ask->close(k), 1e-9) << where;
        double volume = 0;
        for (int i = c.first; i <= c.last; ++i) volume += i + 1;
        EXPECT_DOUBLE_EQ(volume, bid->volume(k)) << where;
    }
}

TEST_F(ZephLoaderTest, FillsASourceWithTheCandlesOfItsPeriodStartingInTheRange) {
    struct Case {
        const char* period;
        double from, to;   // engine zone
        std::vector<Candle> candles;
    };
    // m1 10:01 is minute 11 (09:50 + 11). In m5, the 09:55 candle starts before 09:58 and is left
    // out, while 10:05 takes minutes 15..19 because a candle starting at "to" counts. The H1 11:00
    // candle holds only minutes 70..79. The last two cases (a day with no bars and a reversed
    // range) give no candles.
    const Case cases[] = {
        {"m1", at(2024, 3, 4, 10, 1), at(2024, 3, 4, 10, 3),
         {{at(2024, 3, 4, 10, 1), 11, 11}, {at(2024, 3, 4, 10, 2), 12, 12}, {at(2024, 3, 4, 10, 3), 13, 13}}},
        {"m5", at(2024, 3, 4, 9, 58), at(2024, 3, 4, 10, 5),
         {{at(2024, 3, 4, 10, 0), 10, 14}, {at(2024, 3, 4, 10, 5), 15, 19}}},
        // The 09:00 candle starts before `from`; the 11:00 one is read whole.
        {"H1", at(2024, 3, 4, 9, 30), at(2024, 3, 4, 11, 0),
         {{at(2024, 3, 4, 10, 0), 10, 69}, {at(2024, 3, 4, 11, 0), 70, 79}}},
        // The trading day of March 4 begins at 17:00 the day before.
        {"D1", at(2024, 3, 3), at(2024, 3, 5), {{at(2024, 3, 3, 17, 0), 0, 79}}},
        {"m1", at(2024, 3, 10), at(2024, 3, 11), {}},
        {"H1", at(2024, 3, 4, 11, 0), at(2024, 3, 4, 9, 0), {}},
    };
    for (const Case& c : cases) {
        std::string what = std::string(c.period) + " " + text(c.from) + " - " + text(c.to);
        // A new callback and loader per case, so each case waits for its own first completion.
        RecordingLoaderCallback cb;
        ObjRef<ZephPriceSourceLoader> loader(ZephPriceSourceLoader::create(client_, &cb));
        ASSERT_TRUE(loader) << what;
        ObjRef<PriceSource> s = source("EUR/USD", c.period);
        ASSERT_TRUE(loader->addLoadTask(s.get(), c.from, c.to)) << what;
        ASSERT_TRUE(loader->executeAllTasksAsync()) << what;
        // Loading is asynchronous; the source is read only after the completion report.
        ASSERT_TRUE(cb.waitCompleted()) << what;
        EXPECT_EQ(0, loader->getErrorCount()) << what;
        expectCandles(s.get(), c.candles, what);
    }
}

TEST_F(ZephLoaderTest, ReportsStatusAndCompletesOnceOnTheKitThread) {
    RecordingLoaderCallback cb;
    ObjRef<ZephPriceSourceLoader> loader(ZephPriceSourceLoader::create(client_, &cb));
    // Setting loader lets the completion handler record the error count and the restart attempt.
    cb.loader = loader.get();
    ObjRef<PriceSource> minutes = source("EUR/USD", "m1");
    ObjRef<PriceSource> hours = source("EUR/USD", "H1");
    ASSERT_TRUE(loader->addLoadTask(minutes.get(), at(2024, 3, 4), at(2024, 3, 5)));
    ASSERT_TRUE(loader->addLoadTask(hours.get(), at(2024, 3, 4), at(2024, 3, 5)));
    ASSERT_TRUE(loader->executeAllTasksAsync());
    ASSERT_TRUE(cb.waitCompleted());
    // Nothing more comes after the completion.
    EXPECT_FALSE(loader->executeAllTasksAsync()) << "nothing is queued";
    EXPECT_EQ(1, cb.completed());

    std::vector<RecordingLoaderCallback::Status> statuses = cb.statuses();
    // One report as each task starts plus a final "Completed".
    ASSERT_EQ(3u, statuses.size());
    const RecordingLoaderCallback::Status expected[] = {
        {2, 0, "Loading EUR/USD m1"}, {2, 1, "Loading EUR/USD H1"}, {2, 2, "Completed"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(expected[i].first, statuses[i].first) << i;
        EXPECT_EQ(expected[i].second, statuses[i].second) << i;
        EXPECT_EQ(expected[i].action, statuses[i].action) << i;
    }
    std::vector<std::thread::id> threads = cb.threads();
    // Three status reports and one completion.
    ASSERT_EQ(4u, threads.size());
    for (std::thread::id t : threads) {
        EXPECT_NE(std::this_thread::get_id(), t);
        EXPECT_EQ(threads[0], t) << "every report comes from the kit's one thread";
    }
    EXPECT_EQ(0, cb.errorsAtCompletion());
    EXPECT_FALSE(cb.restartedFromCompletion());
    EXPECT_EQ(kMinutes, minutes->count());
    // Engine minutes 09:50 to 11:09 touch the 09:00, 10:00 and 11:00 hours.
    EXPECT_EQ(3, hours->count());
}

TEST_F(ZephLoaderTest, ArchiveFailuresBecomeEngineErrorsAndTheOtherTasksStillLoad) {
    RecordingLoaderCallback cb;
    ObjRef<ZephPriceSourceLoader> loader(ZephPriceSourceLoader::create(client_, &cb));
    cb.loader = loader.get();
    // GBP/USD is not in instruments.csv. USD/JPY is listed but has no m1 bar file, and t1 asks for
    // ticks.
    ObjRef<PriceSource> unknown = source("GBP/USD", "m1");
    ObjRef<PriceSource> noData = source("USD/JPY", "H1");
    ObjRef<PriceSource> ticks = source("EUR/USD", "t1");
    ObjRef<PriceSource> good = source("EUR/USD", "m1");
    for (PriceSource* s : {unknown.get(), noData.get(), ticks.get(), good.get()})
        ASSERT_TRUE(loader->addLoadTask(s, at(2024, 3, 4), at(2024, 3, 5)));
    ASSERT_TRUE(loader->executeAllTasksAsync());
    ASSERT_TRUE(cb.waitCompleted());

    // The errors are already counted when the completion report arrives.
    EXPECT_EQ(3, cb.errorsAtCompletion()) << "the errors are there when the completion comes";
    ASSERT_EQ(3, loader->getErrorCount());
    const char* texts[] = {
        "GBP/USD m1: unknown instrument GBP/USD",
        "USD/JPY H1: no m1 data for USD/JPY: cannot read bar file ",
        "EUR/USD t1: tick history is not stored in the archive",
    };
    for (int i = 0; i < 3; ++i) {
        ObjRef<IError> e(loader->getError(i));
        ASSERT_TRUE(e) << i;
        // Each text must start with the expected prefix (position 0); the USD/JPY text continues
        // after the given part.
        EXPECT_EQ(0u, std::string(e->text()).find(texts[i])) << e->text();
    }
    EXPECT_EQ(nullptr, loader->getError(3));
    // An index outside 0..count-1 gives null.
    EXPECT_EQ(nullptr, loader->getError(-1));
    EXPECT_EQ(0, unknown->count());
    EXPECT_EQ(0, noData->count());
    EXPECT_EQ(kMinutes, good->count());
}

TEST_F(ZephLoaderTest, AClientWithoutItsInstrumentListFailsEveryTask) {
    // This client never reads the instrument list.
    zeph::IZeph* fresh = zeph::createZeph("archive.example", 80, dir_.c_str(), nullptr, -7, 0);
    ASSERT_NE(nullptr, fresh);
    RecordingLoaderCallback cb;
    ObjRef<ZephPriceSourceLoader> loader(ZephPriceSourceLoader::create(fresh, &cb));
    fresh->release();   // the loader holds its own reference
    ObjRef<PriceSource> s = source("EUR/USD", "m1");
    ASSERT_TRUE(loader->addLoadTask(s.get(), at(2024, 3, 4), at(2024, 3, 5)));
    ASSERT_TRUE(loader->executeAllTasksAsync());
    ASSERT_TRUE(cb.waitCompleted());
    ASSERT_EQ(1, loader->getErrorCount());
    ObjRef<IError> e(loader->getError(0));
    EXPECT_STREQ("EUR/USD m1: the instrument list has not been read: update the instruments first",
                 e->text());
}

// create refuses a null client or a null callback, addLoadTask refuses a null source, and a run
// with an empty queue is refused.
TEST_F(ZephLoaderTest, RefusesWhatItCannotStartAndRunsAgainAfterwards) {
    RecordingLoaderCallback cb;
    EXPECT_EQ(nullptr, ZephPriceSourceLoader::create(nullptr, &cb));
    EXPECT_EQ(nullptr, ZephPriceSourceLoader::create(client_, nullptr));
    ObjRef<ZephPriceSourceLoader> loader(ZephPriceSourceLoader::create(client_, &cb));
    EXPECT_FALSE(loader->addLoadTask(nullptr, 0, 1));
    EXPECT_FALSE(loader->executeAllTasksAsync()) << "nothing queued";

    // The first run is held in its first report while a second task is queued.
    Gate gate;
    // The loader's thread blocks in its first status report until the gate opens.
    cb.onStatus = [&gate] { gate.hold(); };
    ObjRef<PriceSource> first = source("GBP/USD", "m1");
    ASSERT_TRUE(loader->addLoadTask(first.get(), at(2024, 3, 4), at(2024, 3, 5)));
    ASSERT_TRUE(loader->executeAllTasksAsync());
    ASSERT_TRUE(gate.waitHeld());
    ObjRef<PriceSource> second = source("EUR/USD", "m1");
    // Queuing during a run is accepted, but a second run is not started while one is going.
    ASSERT_TRUE(loader->addLoadTask(second.get(), at(2024, 3, 4), at(2024, 3, 5)));
    EXPECT_FALSE(loader->executeAllTasksAsync()) << "a run is going";
    EXPECT_EQ(0, loader->getErrorCount()) << "no errors before the run completes";
    gate.open();
    ASSERT_TRUE(cb.waitCompleted(1));
    // The one error is the first run's GBP/USD failure.
    EXPECT_EQ(1, loader->getErrorCount());
    EXPECT_EQ(0, second->count()) << "queued during the run, it waits for the next";

    // The second run takes the task queued during the first.
    ASSERT_TRUE(loader->executeAllTasksAsync());
    ASSERT_TRUE(cb.waitCompleted(2));
    EXPECT_EQ(0, loader->getErrorCount()) << "errors are those of the last run";
    EXPECT_EQ(kMinutes, second->count());
    EXPECT_EQ(2, cb.completed());
}

TEST_F(ZephLoaderTest, ALoaderReleasedDuringItsRunFinishesIt) {
    RecordingLoaderCallback cb;
    ObjRef<PriceSource> s = source("EUR/USD", "H1");
    {
        // The loader's reference ends with this block while its run is still going; cb is declared
        // outside the block, so it outlives the loader for the reports that follow.
        ObjRef<ZephPriceSourceLoader> loader(ZephPriceSourceLoader::create(client_, &cb));
        ASSERT_TRUE(loader->addLoadTask(s.get(), at(2024, 3, 4), at(2024, 3, 5)));
        ASSERT_TRUE(loader->executeAllTasksAsync());
    }
    ASSERT_TRUE(cb.waitCompleted());
    // The three H1 candles are filled even though the loader was released.
    EXPECT_EQ(3, s->count());
}

TEST(ZephLoaderExampleTest, TheExampleArchiveLoadsIntoEveryPeriod) {
    zeph::IZeph* client =
        zeph::createZeph("archive.example", 80, VELMAR_SOURCE_DIR "/examples/archive", nullptr, -7, 0);
    ASSERT_NE(nullptr, client);
    ASSERT_EQ(zeph::testing::RecordingCallback::COMPLETED, updateInstruments(client));
    // Stored: 2024-03-04 00:00 to 03-06 23:59 UTC, 19:00 the day before to
    // 18:59 in the engine zone.
    struct Case {
        const char* instrument;
        const char* period;
        int count;
        double first, last;
    };
    const Case cases[] = {
        {"EUR/USD", "m1", 3 * 1440, at(2024, 3, 3, 19, 0), at(2024, 3, 6, 18, 59)},
        {"USD/JPY", "H1", 72, at(2024, 3, 3, 19, 0), at(2024, 3, 6, 18, 0)},
        {"GBP/USD", "D1", 4, at(2024, 3, 3, 17, 0), at(2024, 3, 6, 17, 0)},
    };
    for (const Case& c : cases) {
        RecordingLoaderCallback cb;
        ObjRef<ZephPriceSourceLoader> loader(ZephPriceSourceLoader::create(client, &cb));
        ObjRef<PriceSource> s(new PriceSource(c.instrument, 0, c.period, 5, 0.0001, 0, 0));
        ASSERT_TRUE(loader->addLoadTask(s.get(), at(2024, 3, 1), at(2024, 3, 8)));
        ASSERT_TRUE(loader->executeAllTasksAsync());
        ASSERT_TRUE(cb.waitCompleted()) << c.period;
        EXPECT_EQ(0, loader->getErrorCount()) << c.period;
        ObjRef<IPriceStream> bid(s->getBidPrices());
        ObjRef<IPriceStream> ask(s->getAskPrices());
        ASSERT_EQ(c.count, bid->size()) << c.period;
        EXPECT_EQ(text(c.first), text(bid->date(0))) << c.period;
        EXPECT_EQ(text(c.last), text(bid->date(c.count - 1))) << c.period;
        // For every bar: dates strictly rise, bid close is below ask close, low is at most open
        // and high is at least close.
        for (int i = 0; i < c.count; ++i) {
            if (i > 0) {
                ASSERT_LT(bid->date(i - 1), bid->date(i)) << c.period << " " << i;
            }
            ASSERT_LT(bid->close(i), ask->close(i)) << c.period << " " << i;
            ASSERT_LE(bid->low(i), bid->open(i)) << c.period << " " << i;
            ASSERT_GE(bid->high(i), bid->close(i)) << c.period << " " << i;
        }
    }
    // The raw client pointer needs its own release.
    client->release();
}

}  // namespace
