/*
 * Checks LoggingObserver: the duration bookkeeping it keeps across onUpdating/onUpdated pairs, the
 * reset that onStarted performs, and the one debug line each report writes. ClockedObserver
 * overrides now() so a test can place each update's start and end on a clock it sets. A table of
 * update sequences fixes the expected average, maximum, minimum and last duration. A second table
 * pairs each observer call with the exact line it logs, or with none.
 */
#include "runner/LoggingObserver.h"
#include "runutil/LogCapture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// A logging observer on a clock the test sets.
class ClockedObserver : public LoggingObserver {
public:
    // Read by now(); update sets it before each report, so the observer sees the chosen start and
    // end times.
    int64_t clock = 0;

    // One update that starts at `from` and ends at `to`.
    void update(int64_t from, int64_t to) {
        clock = from;
        onUpdating("run");
        clock = to;
        onUpdated("run", nullptr);
    }

protected:
    int64_t now() const override { return clock; }
};

struct DurationCase {
    const char* what;
    std::vector<std::pair<int64_t, int64_t>> updates;  // start, end
    // Expected values after all updates. The average is smoothed: each new duration is averaged
    // with the previous average in integer arithmetic. In "three", durations 1000, 3000 and 5000
    // give (1000+3000)/2 = 2000, then (2000+5000)/2 = 3500 rather than the plain mean 3000. In
    // "truncated", (1000+1001)/2 gives 1000.
    int32_t average, maximum, minimum, last;
};

class ObserverDurationTest : public ::testing::TestWithParam<DurationCase> {};

TEST_P(ObserverDurationTest, KeepsSmoothedDurations) {
    const DurationCase& c = GetParam();
    ClockedObserver obs;
    // onStarted is the reset point (see SecondStartResetsDurationsButNotCompletions), so each case
    // starts from empty bookkeeping.
    obs.onStarted("run", "STG", 1, 2);
    for (const auto& u : c.updates) obs.update(u.first, u.second);
    EXPECT_EQ(c.average, obs.getAverageDuration());
    EXPECT_EQ(c.maximum, obs.getMaxDuration());
    EXPECT_EQ(c.minimum, obs.getMinDuration());
    EXPECT_EQ(c.last, obs.getLastDuration());
    EXPECT_EQ(static_cast<int32_t>(c.updates.size()), obs.getUpdateCount());
}

// The first update sets the average to its own duration. "end before start" shows a negative
// duration counted as 0: last and minimum become 0 and the average is (1000+0)/2 = 500.
INSTANTIATE_TEST_SUITE_P(
    Updates, ObserverDurationTest,
    ::testing::Values(DurationCase{"first", {{5000, 6000}}, 1000, 1000, 1000, 1000},
                      DurationCase{"second", {{5000, 6000}, {10000, 13000}}, 2000, 3000, 1000, 3000},
                      DurationCase{"shorter", {{0, 3000}, {10000, 11000}}, 2000, 3000, 1000, 1000},
                      DurationCase{"truncated", {{0, 1000}, {5000, 6001}}, 1000, 1001, 1000, 1001},
                      DurationCase{"three", {{0, 1000}, {0, 3000}, {0, 5000}}, 3500, 5000, 1000, 5000},
                      DurationCase{"end equals start", {{7000, 7000}}, 0, 0, 0, 0},
                      DurationCase{"end before start", {{0, 1000}, {9000, 8000}}, 500, 1000, 0, 0}),
    [](const ::testing::TestParamInfo<DurationCase>& info) {
        // gtest names allow only letters, digits and underscores, so spaces in the case labels
        // become underscores.
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST(ObserverBookkeeping, UpdateWithoutItsStartSaturatesInsteadOfWrapping) {
    ClockedObserver obs;
    // With no onUpdating the start time stays 0, so the difference is far beyond int32_t. The
    // observer clamps it to 2147483647 rather than letting it wrap.
    obs.clock = 1700000000000000;  // a real clock value, start time still 0
    obs.onUpdated("run", nullptr);
    EXPECT_EQ(2147483647, obs.getLastDuration());
}

TEST(ObserverBookkeeping, SecondStartResetsDurationsButNotCompletions) {
    ClockedObserver obs;
    obs.onStarted("run", "FIRST", 1, 2);
    obs.update(0, 4000);
    obs.onAsyncFinished("R1", 3, true, "ok", StrategyObserver::OPERATION_ORDER);
    obs.onAsyncFinished("R2", 4, false, "rejected", StrategyObserver::OPERATION_ORDER);

    // The second start clears the update count, every duration and the update start time. It keeps
    // the two async completions counted before, one successful and one failed.
    obs.onStarted("run", "SECOND", 2, 2);
    EXPECT_EQ(0, obs.getUpdateCount());
    EXPECT_EQ(0, obs.getAverageDuration());
    EXPECT_EQ(0, obs.getMaxDuration());
    EXPECT_EQ(0, obs.getLastDuration());
    EXPECT_EQ(0, obs.getUpdateStartTime());
    EXPECT_EQ(2, obs.getAsyncCount());
    EXPECT_EQ("SECOND", obs.getStrategyName());
    EXPECT_EQ(2, obs.getRunnerType());

    // After the reset the next update counts as the first again.
    obs.update(100, 600);
    // The update after the reset sets the average to its own 500. It is not averaged with the
    // cleared 0, which would give 250.
    EXPECT_EQ(500, obs.getAverageDuration());
    EXPECT_EQ(500, obs.getMinDuration());
}

struct LineCase {
    const char* what;
    void (*call)(StrategyObserver&);
    const char* line;  // null: nothing is logged
};

class LoggingObserverLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LoggingObserverLineTest, WritesItsLine) {
    LogCaptureForTesting log;
    LoggingObserver obs;
    // The call goes through a StrategyObserver reference, so the table reaches the overrides the
    // way the runner would.
    GetParam().call(obs);
    auto messages = log.messages();
    if (!GetParam().line) {
        EXPECT_TRUE(messages.empty());
        return;
    }
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(GetParam().line, messages[0]);
    // Every report line is written at debug level.
    EXPECT_EQ(log4cplus::DEBUG_LOG_LEVEL, log.lines()[0].level);
}

// Null text arguments print as nothing after their label. Group, parameter and tag calls write no
// line at all.
INSTANTIATE_TEST_SUITE_P(
    Reports, LoggingObserverLineTest,
    ::testing::Values(
        LineCase{"started", [](StrategyObserver& o) { o.onStarted("id", "MA Cross", 1, 2); },
                 "Strategy (MA Cross), type 1 started with status 2"},
        LineCase{"finished", [](StrategyObserver& o) { o.onFinished("id", -1, "update broke"); },
                 "Strategy finished with status -1, err: update broke"},
        LineCase{"finished_null", [](StrategyObserver& o) { o.onFinished("id", 1, nullptr); },
                 "Strategy finished with status 1, err: "},
        LineCase{"updating", [](StrategyObserver& o) { o.onUpdating("id"); }, "Updating strategy "},
        LineCase{"updated", [](StrategyObserver& o) { o.onUpdated("id", nullptr); }, "Updated strategy, err: "},
        LineCase{"updated_error", [](StrategyObserver& o) { o.onUpdated("id", "bad"); },
                 "Updated strategy, err: bad"},
        LineCase{"error", [](StrategyObserver& o) { o.onError("id", -1, "no_instrument"); },
                 "Strategy failed, status -1,err: no_instrument"},
        LineCase{"error_null", [](StrategyObserver& o) { o.onError("id", -1, nullptr); },
                 "Strategy failed, status -1,err: "},
        LineCase{"async",
                 [](StrategyObserver& o) {
                     o.onAsyncFinished("R17", 42, true, "O-9", StrategyObserver::OPERATION_ORDER);
                 },
                 "Async operation finished R17 cookie 42, result 1, details: O-9, type 1"},
        LineCase{"async_failed",
                 [](StrategyObserver& o) { o.onAsyncFinished("R18", 43, false, nullptr, 0); },
                 "Async operation finished R18 cookie 43, result 0, details: , type 0"},
        LineCase{"ping", [](StrategyObserver& o) { o.onPing("id"); }, "Ping"},
        LineCase{"expansion",
                 [](StrategyObserver& o) {
                     o.beginGroup("g", true);
                     o.expandParameter("k", "n", "d", 1, false, "a", "b", "c", {"x"});
                     o.writeTag("t", "v", 0);
                     o.endGroup("g");
                 },
                 nullptr}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.what); });

TEST(LoggingObserverLines, StartedWithNullNameStillLogsAndKeepsBookkeeping) {
    LogCaptureForTesting log;
    LoggingObserver obs;
    obs.onStarted(nullptr, nullptr, 0, 2);
    // A null name prints as empty parentheses and is stored as an empty name. An async finish with
    // a null id and null details still counts.
    EXPECT_EQ(1, log.count("Strategy (), type 0 started with status 2"));
    EXPECT_EQ("", obs.getStrategyName());
    obs.onAsyncFinished(nullptr, 1, true, nullptr, 1);
    EXPECT_EQ(1, obs.getAsyncCount());
}

}  // namespace
