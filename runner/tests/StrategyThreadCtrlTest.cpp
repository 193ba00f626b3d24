/*
 * Checks StrategyThreadCtrl, the controller of a LoopThread that runs a strategy's events. While
 * the runner is still preparing, the loop holds its queued events; after start it processes them
 * in order. A failed preparation, a failing event or a stopped runner ends the loop. The fixture
 * wires a RecordingObserver and a ScriptedRunner to one controller and loop, runs preparation and
 * start through AsyncRunnerLauncher, and posts ProbeEvents that record their order and whether the
 * runner was preparing at the time. The controller also publishes the loop as the static main
 * thread until the controller is destroyed.
 */
#include "RunnerTestSupport.h"

#include "runner/AsyncRunnerLauncher.h"
#include "runner/StrategyThreadCtrl.h"
#include "runutil/LogCapture.h"
#include "runutil/LoopThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sstream>

namespace {

// An event owned by the test; it notes the order of processing and whether the runner
// was still being prepared at that moment.
class ProbeEvent : public IThreadEvent {
public:
    ProbeEvent(int id, Velmar& runner, std::mutex& mu, std::vector<int>& order, std::vector<bool>& preparing,
               bool ok = true)
        : IThreadEvent("probe"), id_(id), runner_(runner), mu_(mu), order_(order), preparing_(preparing), ok_(ok) {}

    // Runs on the loop thread; the shared mutex guards order and preparing against the test thread
    // reading them.
    bool processEvent(std::string& error) override {
        std::lock_guard<std::mutex> g(mu_);
        order_.push_back(id_);
        preparing_.push_back(runner_.isPreparing());
        // The failing event's error reappears in the runner's failure message and in the loop's
        // stop log line.
        if (!ok_) error = "event " + std::to_string(id_) + " failed";
        return ok_;
    }
    void release() override {}  // the test owns it

private:
    int id_;
    Velmar& runner_;
    std::mutex& mu_;
    std::vector<int>& order_;
    std::vector<bool>& preparing_;
    bool ok_;
};

class StrategyThreadTest : public ::testing::Test {
protected:
    StrategyThreadTest() {
        runner.setObserver(&observer);
        // Each fixture makes its own controller and wires runner, controller and loop to each
        // other before the loop starts.
        ctrl.reset(new StrategyThreadCtrl);
        ctrl->setRunner(&runner);
        loop.setController(ctrl.get());
    }

    ~StrategyThreadTest() override {
        // Make sure the loop has ended before the events it may still hold go away.
        ctrl.reset();
        loop.destroy();
    }

    void startLoop() {
        // The main thread pointer is static and shared by all tests, so anything left from an
        // earlier test would break the wait below.
        ASSERT_EQ(nullptr, StrategyThreadCtrl::getMainThread());
        ASSERT_TRUE(loop.start(0));
        // The loop may be published only after start returns, so the test polls for it.
        ASSERT_TRUE(waitUntil([&] { return StrategyThreadCtrl::getMainThread() == &loop; }));
    }

    void post(int id, bool ok = true) {
        // The event stays alive in events, since its release() frees nothing and the loop may
        // still hold it.
        events.emplace_back(new ProbeEvent(id, runner, mu, order, preparing, ok));
        // addEvent answers false once the loop has ended (see
        // FailedPreparationReleasesThreadWithoutProcessingQueue).
        ASSERT_TRUE(loop.addEvent(events.back().get()));
    }

    std::vector<int> processed() {
        std::lock_guard<std::mutex> g(mu);
        return order;
    }

    // Runs one runner operation on a launcher, as the run does, and answers its code.
    int launch(bool prepare) {
        AsyncRunnerLauncher launcher;
        launcher.setRunner(&runner);
        bool started = prepare ? launcher.prepareRunner(1000) : launcher.startRunner(1000);
        EXPECT_TRUE(started);
        // Waiting here means the launcher, destroyed on return, has finished its operation and the
        // code read below is final.
        EXPECT_TRUE(waitUntil([&] { return !launcher.isRunning(); }));
        return launcher.getCode();
    }

    LogCaptureForTesting log;
    RecordingObserver observer;
    ScriptedRunner runner;
    LoopThread loop;
    std::unique_ptr<StrategyThreadCtrl> ctrl;
    std::mutex mu;
    std::vector<int> order;       // guarded by mu
    std::vector<bool> preparing;  // guarded by mu
    std::vector<std::unique_ptr<ProbeEvent>> events;
};

TEST_F(StrategyThreadTest, EventsPostedDuringPreparationWaitForStart) {
    startLoop();
    // The start log line names both the loop and the controller by address.
    std::ostringstream started;
    started << "Started main thread " << static_cast<const void*>(&loop) << ", ctrl "
            << static_cast<const void*>(ctrl.get());
    EXPECT_EQ(1, log.count(started.str()));

    post(1);
    post(2);
    ASSERT_EQ(1, launch(true));
    post(3);
    // Events 1 to 3 are queued, but the loop holds them while the runner is preparing, even after
    // a successful prepare.
    EXPECT_TRUE(processed().empty());
    EXPECT_TRUE(runner.isPreparing());

    ASSERT_EQ(1, launch(false));
    ASSERT_TRUE(waitUntil([&] { return processed().size() == 3; }));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), processed());
    {
        std::lock_guard<std::mutex> g(mu);
        // No event was processed while the runner was still preparing; the queue is released only
        // after start succeeded.
        EXPECT_EQ((std::vector<bool>{false, false, false}), preparing);
    }
    // The release is logged once, however many events were waiting.
    EXPECT_EQ(1, log.count("Thread cleared to go"));

    std::string error;
    ASSERT_TRUE(runner.stop(error, 0));
    post(4);  // wakes the loop, which then finds the runner stopped
    ASSERT_TRUE(waitUntil([&] { return !loop.isRunning(); }));
}

TEST_F(StrategyThreadTest, FailedPreparationReleasesThreadWithoutProcessingQueue) {
    startLoop();
    post(1);
    post(2);
    runner.prepareOk = false;
    // A failed prepare stops the runner, and the held loop then ends without processing its queue.
    ASSERT_EQ(0, launch(true));
    auto prepared = std::chrono::steady_clock::now();

    // Released by the next 50 ms poll; the loop must not wait out a 2 s pop first.
    ASSERT_TRUE(waitUntil([&] { return !loop.isRunning(); }));
    auto took = std::chrono::steady_clock::now() - prepared;
    // The 1500 ms bound lies between the 50 ms poll and the 2 s pop, so the check fails if the
    // loop waits out a pop.
    EXPECT_LT(took, std::chrono::milliseconds(1500));
    EXPECT_TRUE(processed().empty());
    EXPECT_EQ(1, log.count("Thread cleared to go"));
    // Once the loop has ended it takes no more events.
    EXPECT_FALSE(loop.addEvent(events.front().get()));
}

TEST_F(StrategyThreadTest, FailedEventFailsRunningStrategyAndEndsLoop) {
    startLoop();
    ASSERT_EQ(1, launch(true));
    ASSERT_EQ(1, launch(false));
    post(1);
    post(2, false);
    post(3);
    ASSERT_TRUE(waitUntil([&] { return !loop.isRunning(); }));

    // The failure of event 2 ends the loop before event 3 is processed.
    EXPECT_EQ((std::vector<int>{1, 2}), processed());
    EXPECT_EQ(1, log.count("Strategy external error: event 2 failed"));
    EXPECT_EQ(1, log.count("Loop stopped due to fatal error: event 2 failed"));
    EXPECT_EQ(RunnerDef::STATUS_STOPPED, runner.getRunnerStatus());
    // The controller fails the running runner with the event's error, so the strategy status
    // becomes FAILED and the last report, onFinished, carries the message.
    EXPECT_EQ(RunnerDef::STRATEGY_STATUS_FAILED, runner.getStrategyStatus());
    EXPECT_EQ("event 2 failed", runner.getFailMessage());
    auto calls = observer.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ("onFinished", calls.back().op);
    EXPECT_EQ("event 2 failed", calls.back().text);
}

TEST_F(StrategyThreadTest, MainThreadIsPublishedUntilControllerIsDestroyed) {
    EXPECT_EQ(nullptr, StrategyThreadCtrl::getMainThread());
    startLoop();
    EXPECT_EQ(&loop, StrategyThreadCtrl::getMainThread());
    ASSERT_EQ(1, launch(true));
    ASSERT_EQ(1, launch(false));

    std::ostringstream destroying;
    destroying << "Destroying strategy ctrl, thread " << static_cast<const void*>(&loop) << ", ctrl "
               << static_cast<const void*>(ctrl.get());
    // Destroying the controller while the loop runs logs both addresses, clears the main thread
    // and the loop's controller, and asks the loop to stop.
    ctrl.reset();
    EXPECT_EQ(1, log.count(destroying.str()));
    EXPECT_EQ(nullptr, StrategyThreadCtrl::getMainThread());
    EXPECT_EQ(nullptr, loop.getController());
    EXPECT_TRUE(loop.isStopRequested());
}

// Tearing a run down while its runner is still being prepared must not hang: the held
// thread notices the stop request.
TEST_F(StrategyThreadTest, DestroyingControllerDuringPreparationReleasesThread) {
    startLoop();
    post(1);
    // The runner was never prepared, so the loop is still holding event 1 when its controller goes
    // away.
    ctrl.reset();
    EXPECT_EQ(nullptr, StrategyThreadCtrl::getMainThread());
    ASSERT_TRUE(waitUntil([&] { return !loop.isRunning(); }));
    EXPECT_TRUE(processed().empty());
    // The runner itself is left untouched; only the loop ends.
    EXPECT_TRUE(runner.isPreparing());
}

struct IdleCase {
    const char* what;
    bool withRunner;
    int steps;  // 0 created, 1 started, 2 stopped, 3 failed
    bool idle;
};

class StrategyCtrlIdleTest : public ::testing::TestWithParam<IdleCase> {};

TEST_P(StrategyCtrlIdleTest, KeepsLoopAliveWhileRunnerRuns) {
    const IdleCase& c = GetParam();
    ScriptedRunner runner;
    std::string error;
    // steps reaches each state through the runner's own calls: start, stop with code 0, or fail.
    if (c.steps == 1) runner.start(error);
    if (c.steps == 2) runner.stop(error, 0);
    if (c.steps == 3) runner.fail(RunnerDef::STRATEGY_STATUS_FAILED, "x");
    StrategyThreadCtrl ctrl;
    if (c.withRunner) ctrl.setRunner(&runner);
    // onIdle answers true only with a runner that is created or started. With no runner, or with a
    // stopped or failed one, it answers false.
    EXPECT_EQ(c.idle, ctrl.onIdle(error));
}

INSTANTIATE_TEST_SUITE_P(States, StrategyCtrlIdleTest,
                         ::testing::Values(IdleCase{"no_runner", false, 0, false},
                                           IdleCase{"created", true, 0, true},
                                           IdleCase{"started", true, 1, true},
                                           IdleCase{"stopped", true, 2, false},
                                           IdleCase{"failed", true, 3, false}),
                         [](const ::testing::TestParamInfo<IdleCase>& info) { return std::string(info.param.what); });

TEST(StrategyCtrlErrors, StoppedRunnerIsOnlyLoggedAndLoopEnds) {
    LogCaptureForTesting log;
    RecordingObserver observer;
    ScriptedRunner runner;
    runner.setObserver(&observer);
    std::string error;
    ASSERT_TRUE(runner.stop(error, RunnerDef::STRATEGY_STATUS_PAUSED));
    StrategyThreadCtrl ctrl;
    ctrl.setRunner(&runner);
    EXPECT_EQ(&runner, ctrl.getRunner());

    // With the runner already stopped, processError only logs at error level and answers false. It
    // neither fails the runner nor reports again.
    EXPECT_FALSE(ctrl.processError("late tick"));
    EXPECT_EQ(1, log.count("Strategy external error: late tick"));
    EXPECT_EQ(log4cplus::ERROR_LOG_LEVEL, log.lines().back().level);
    EXPECT_EQ(RunnerDef::STRATEGY_STATUS_PAUSED, runner.getStrategyStatus());
    // The one call is the onFinished from the stop above.
    EXPECT_EQ(1u, observer.calls().size());

    StrategyThreadCtrl bare;
    // Without a runner it also answers false.
    EXPECT_FALSE(bare.processError("no runner"));
}

}  // namespace
