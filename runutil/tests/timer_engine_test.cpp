// Timer engine: identifiers, the limit, firing schedule, callbacks that throw
// or kill timers, and the process-wide instance.
#include "runutil/LogCapture.h"
#include "runutil/TimerEngine.h"
#include "runutil/TimerEngineImpl.h"
#include "log_lines.h"
#include "thread_wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class RecordingCallback : public TimerCallback {
public:
    // Runs on the timer thread, inside onTimer, after the call is recorded.
    std::function<void(int)> action;

    void onTimer(int timerId) override {
        {
            std::lock_guard<std::mutex> g(mu_);
            times_.push_back(Clock::now());
            ids_.push_back(timerId);
        }
        calls_.fetch_add(1);
        if (action) action(timerId);
    }
    int calls() const { return calls_.load(); }
    std::vector<Clock::time_point> times() {
        std::lock_guard<std::mutex> g(mu_);
        return times_;
    }
    std::vector<int> ids() {
        std::lock_guard<std::mutex> g(mu_);
        return ids_;
    }

private:
    std::atomic<int> calls_{0};
    std::mutex mu_;
    std::vector<Clock::time_point> times_;
    std::vector<int> ids_;
};

const int HOUR_MS = 3600 * 1000;

class TimerEngineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine.start(5000)); }
    TimerEngineImpl engine;
};

TEST_F(TimerEngineTest, IdentifiersAreSequentialAndNeverReused) {
    LogCaptureForTesting log;
    RecordingCallback a, b, c;
    int idA = engine.setTimer(HOUR_MS, &a);
    int idB = engine.setTimer(HOUR_MS, &b);
    ASSERT_GT(idA, 0);
    EXPECT_EQ(idA + 1, idB);
    EXPECT_EQ(1, engine.killTimer(idA));
    EXPECT_TRUE(a.isDone());
    EXPECT_FALSE(b.isDone());
    EXPECT_EQ(idB + 1, engine.setTimer(HOUR_MS, &c));

    EXPECT_EQ(0, engine.killTimer(idA));         // already killed
    EXPECT_EQ(0, engine.killTimer(idB + 1000));  // never issued
    EXPECT_TRUE(log.contains("Added timer " + std::to_string(idB) + " with period " + std::to_string(HOUR_MS)));
    EXPECT_TRUE(log.contains("Killing timer " + std::to_string(idA)));
}

TEST_F(TimerEngineTest, TwentyFirstTimerIsRefusedWithoutUsingAnIdentifier) {
    LogCaptureForTesting log;
    std::vector<std::unique_ptr<RecordingCallback>> cbs;
    int last = 0;
    for (int i = 0; i < 20; ++i) {
        cbs.emplace_back(new RecordingCallback);
        last = engine.setTimer(HOUR_MS, cbs.back().get());
        ASSERT_GT(last, 0);
    }
    RecordingCallback refused;
    EXPECT_EQ(-1, engine.setTimer(HOUR_MS, &refused));
    EXPECT_EQ(1, countAt(log, log4cplus::WARN_LOG_LEVEL, "Set timer failed: limit exceeded"));
    EXPECT_FALSE(refused.isDone());

    ASSERT_EQ(1, engine.killTimer(last));
    EXPECT_EQ(last + 1, engine.setTimer(HOUR_MS, &refused));
}

// The limit is checked together with the insertion: callers racing for the
// last places never push the table past 20.
TEST_F(TimerEngineTest, RacingCallersNeverExceedTheLimit) {
    const int threads = 8, perThread = 10;
    std::vector<std::unique_ptr<RecordingCallback>> cbs;
    for (int i = 0; i < threads * perThread; ++i) cbs.emplace_back(new RecordingCallback);
    std::mutex mu;
    std::vector<int> ids;
    int refused = 0;
    std::atomic<int> ready{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            // All start at once, so they meet at the last free places.
            ready.fetch_add(1);
            while (ready.load() < threads) std::this_thread::yield();
            for (int i = 0; i < perThread; ++i) {
                int id = engine.setTimer(HOUR_MS, cbs[t * perThread + i].get());
                std::lock_guard<std::mutex> g(mu);
                if (id > 0) ids.push_back(id);
                else ++refused;
            }
        });
    }
    for (auto& w : workers) w.join();
    EXPECT_EQ(20u, ids.size());
    EXPECT_EQ(threads * perThread - 20, refused);
    // Refused calls consume no identifier, so the accepted ones have no gap.
    std::sort(ids.begin(), ids.end());
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front() + static_cast<int>(ids.size()) - 1, ids.back());
}

TEST_F(TimerEngineTest, BadPeriodOrCallbackIsRefused) {
    RecordingCallback cb;
    EXPECT_EQ(-1, engine.setTimer(-1, &cb));
    EXPECT_EQ(-1, engine.setTimer(100, nullptr));
}

TEST_F(TimerEngineTest, FirstFiringComesAfterOnePeriod) {
    RecordingCallback shortOne, hourly;
    auto t0 = Clock::now();
    int id = engine.setTimer(300, &shortOne);
    engine.setTimer(HOUR_MS, &hourly);
    ASSERT_TRUE(pollUntil([&] { return shortOne.calls() >= 2; }));
    auto times = shortOne.times();
    EXPECT_GE(times[0] - t0, std::chrono::milliseconds(300));
    EXPECT_EQ(id, shortOne.ids()[0]);
    EXPECT_EQ(0, hourly.calls());
}

// A 50 ms timer falls behind the 200 ms passes; it catches up one period per
// pass instead of firing several times in one. With a timer in the table the
// thread sleeps 200 ms between passes, not the idle 1000 ms.
TEST_F(TimerEngineTest, FiresAtMostOncePerPass) {
    RecordingCallback cb;
    engine.setTimer(50, &cb);
    ASSERT_TRUE(pollUntil([&] { return cb.calls() >= 4; }));
    auto times = cb.times();
    for (size_t i = 1; i < times.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], std::chrono::milliseconds(150)) << "firing " << i;
        EXPECT_LT(times[i] - times[i - 1], std::chrono::milliseconds(700)) << "firing " << i;
    }
}

TEST_F(TimerEngineTest, ThrowingCallbackIsLoggedAndFiresAgain) {
    LogCaptureForTesting log;
    RecordingCallback cb;
    cb.action = [](int) { throw std::runtime_error("boom"); };
    engine.setTimer(10, &cb);
    ASSERT_TRUE(pollUntil([&] { return cb.calls() >= 2; }));
    EXPECT_GE(countAt(log, log4cplus::ERROR_LOG_LEVEL, "Timer callback thrown exception"), 1);
    EXPECT_TRUE(engine.isRunning());
}

TEST_F(TimerEngineTest, CallbackMayKillItselfAndSetTimers) {
    RecordingCallback self, started, probe;
    std::atomic<int> startedId{0};
    self.action = [&](int id) {
        engine.killTimer(id);
        startedId.store(engine.setTimer(10, &started));
    };
    int selfId = engine.setTimer(10, &self);
    ASSERT_TRUE(pollUntil([&] { return startedId.load() != 0; }));
    EXPECT_TRUE(self.isDone());
    EXPECT_EQ(selfId + 1, startedId.load());
    ASSERT_TRUE(pollUntil([&] { return started.calls() >= 2; }));
    EXPECT_EQ(1, self.calls());  // never again after its own kill
}

// After a pass that left the table empty the thread sleeps 1000 ms; a new
// timer must cut that sleep short.
TEST_F(TimerEngineTest, SetTimerCutsTheIdleWaitShort) {
    RecordingCallback first, second;
    std::atomic<bool> killed{false};
    first.action = [&](int id) {
        engine.killTimer(id);
        killed.store(true);
    };
    engine.setTimer(10, &first);
    ASSERT_TRUE(pollUntil([&] { return killed.load(); }));
    auto lastFiring = first.times()[0];
    engine.setTimer(10, &second);
    ASSERT_TRUE(pollUntil([&] { return second.calls() >= 1; }));
    EXPECT_LT(second.times()[0] - lastFiring, std::chrono::milliseconds(800));
}

TEST(TimerEngineInstanceTest, GetInstCreatesOnceAndFinalizeEnds) {
    LogCaptureForTesting log;
    TimerEngine* inst = TimerEngine::getInst();
    ASSERT_NE(nullptr, inst);
    EXPECT_EQ(inst, TimerEngine::getInst());
    EXPECT_EQ(1, log.count("Created new timer engine"));

    RecordingCallback fired, left;
    int id = inst->setTimer(10, &fired);
    inst->setTimer(HOUR_MS, &left);
    ASSERT_TRUE(pollUntil([&] { return fired.calls() >= 1; }));
    TimerEngine::finalize();
    EXPECT_TRUE(log.contains("Exited timer thread"));
    EXPECT_FALSE(left.isDone());  // dropped with the engine, not killed
    int calls = fired.calls();

    // A new engine goes on with the identifiers of the process.
    RecordingCallback next;
    EXPECT_GT(TimerEngine::getInst()->setTimer(HOUR_MS, &next), id + 1);
    TimerEngine::finalize();
    TimerEngine::finalize();  // nothing left to end
    EXPECT_EQ(calls, fired.calls());
}

}  // namespace
