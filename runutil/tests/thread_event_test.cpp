// RunnerEvent and RunnerThread: start-up hand-over and wake-ups that must not be lost.
#include "runutil/LogCapture.h"
#include "runutil/RunnerEvent.h"
#include "runutil/RunnerThread.h"
#include "thread_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

TEST(RunnerEventTest, NotificationBeforeWaitIsKept) {
    RunnerEvent ev;
    ev.notify();
    auto t0 = Clock::now();
    EXPECT_TRUE(ev.wait(5000));
    EXPECT_LT(msSince(t0), 1000);
    // One wait consumed it: the next one runs into its timeout.
    EXPECT_FALSE(ev.wait(30));
}

TEST(RunnerEventTest, WaitWithoutNotificationTimesOut) {
    RunnerEvent ev;
    auto t0 = Clock::now();
    EXPECT_FALSE(ev.wait(50));
    EXPECT_GE(msSince(t0), 50);
}

TEST(RunnerEventTest, ResetDropsLatchedNotification) {
    RunnerEvent ev;
    ev.notify();
    ev.reset();
    EXPECT_FALSE(ev.wait(30));
}

// The pattern every waiter uses: look at a state, then wait. Here the notifier
// runs to its end exactly between the predicate's first look and the block; a
// lost notification shows as a wait that lasts its whole timeout.
TEST(RunnerEventTest, NotifierBetweenLookAndBlockIsNotLost) {
    RunnerEvent ev;
    std::atomic<bool> done{false};
    auto notifyNow = [&] {
        std::thread notifier([&] {
            done.store(true);
            ev.notify();
        });
        notifier.join();
    };
    int looks = 0;
    auto t0 = Clock::now();
    EXPECT_TRUE(ev.waitFor(5000, [&] {
        bool ready = done.load();
        if (++looks == 1) notifyNow();
        return ready;
    }));
    EXPECT_LT(msSince(t0), 1000);
    EXPECT_EQ(2, looks);
}

TEST(RunnerEventTest, WaitForPredicateSeesStateSetByNotifier) {
    RunnerEvent ev;
    std::atomic<int> stage{0};
    std::thread notifier([&] {
        for (int s = 1; s <= 3; ++s) {
            stage.store(s);
            ev.notify();
        }
    });
    // Intermediate notifications do not end the wait early.
    EXPECT_TRUE(ev.waitFor(5000, [&] { return stage.load() == 3; }));
    notifier.join();
    EXPECT_FALSE(ev.waitFor(20, [] { return false; }));
}

class TestThread : public RunnerThread {
public:
    explicit TestThread(bool untilStop, std::atomic<bool>* ended = nullptr) : untilStop_(untilStop), ended_(ended) {}
    ~TestThread() override { destroy(); }
    std::atomic<int> runs{0};
    std::atomic<bool> finished{false};

protected:
    int run() override {
        runs.fetch_add(1);
        while (untilStop_ && !isStopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        finished.store(true);
        if (ended_) ended_->store(true);
        return 7;
    }

private:
    const bool untilStop_;
    std::atomic<bool>* ended_;
};

// A body that ends before start looks at the running state must still count as started.
TEST(RunnerThreadTest, StartOfShortBodyReturnsTrueWithoutTimeout) {
    for (int i = 0; i < 100; ++i) {
        TestThread t(false);
        ASSERT_TRUE(t.start(0)) << "iteration " << i;
        t.join();
        EXPECT_EQ(1, t.runs.load());
        EXPECT_FALSE(t.isRunning());
    }
}

TEST(RunnerThreadTest, LifecycleAndLogLines) {
    LogCaptureForTesting log;
    auto t = std::make_unique<TestThread>(true);
    EXPECT_FALSE(t->isRunning());
    EXPECT_FALSE(t->isStopRequested());
    ASSERT_TRUE(t->start(5000));
    EXPECT_TRUE(t->isRunning());
    // Already running: no second body.
    EXPECT_TRUE(t->start(5000));

    t->requestStop();
    EXPECT_TRUE(t->isStopRequested());
    ASSERT_TRUE(pollUntil([&] { return !t->isRunning(); }));
    EXPECT_TRUE(t->finished.load());
    t->join();
    EXPECT_EQ(1, t->runs.load());

    std::ostringstream addr;
    addr << static_cast<const void*>(static_cast<RunnerThread*>(t.get()));
    EXPECT_TRUE(log.contains("Starting thread " + addr.str()));
    EXPECT_TRUE(log.contains("Thread started:" + addr.str()));
    EXPECT_TRUE(log.contains("Thread start returned 1(" + addr.str() + ")"));
    EXPECT_FALSE(log.contains("Thread inconsistent state: "));
}

TEST(RunnerThreadTest, DestructionStopsAndJoins) {
    std::atomic<bool> ended{false};
    auto t = std::make_unique<TestThread>(true, &ended);
    ASSERT_TRUE(t->start(5000));
    t.reset();  // hangs here if the destructor does not request the stop
    EXPECT_TRUE(ended.load());

    // A thread never started is destroyed without waiting.
    TestThread idle(true);
    EXPECT_FALSE(idle.isRunning());
}

}  // namespace
