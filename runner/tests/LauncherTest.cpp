/*
 * Checks AsyncRunnerLauncher, which runs a runner's prepare or start on a thread of its own. The
 * launch call returns once that thread is up. isRunning stays true until the operation ends, and
 * only then do getCode and getError hold its result. A table of cases drives one parameterized
 * test through both operations, both hook outcomes and a runner stopped beforehand. A subclass
 * whose thread never comes up covers the timeout path, and a prepare hook held on a condition
 * variable shows that the code is still 0 while the operation runs.
 */
#include "RunnerTestSupport.h"

#include "runner/AsyncRunnerLauncher.h"
#include "runutil/LogCapture.h"

#include <gtest/gtest.h>

#include <condition_variable>

namespace {

enum class Op { Prepare, Start };

// One row: the operation to run, whether a runner is attached, what both hooks answer and whether
// the runner is stopped first, then the expected code, error text, runner status and ordering log
// line.
struct LaunchCase {
    const char* what;
    Op op;
    bool withRunner;
    bool hookOk;
    bool stoppedBefore;
    int code;
    const char* error;
    int32_t runnerStatus;
    const char* orderLine;
};

class LauncherCaseTest : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(LauncherCaseTest, RunsOperationOnItsThreadAndKeepsResult) {
    const LaunchCase& c = GetParam();
    LogCaptureForTesting log;
    ScriptedRunner runner;
    runner.prepareOk = c.hookOk;
    runner.startOk = c.hookOk;
    std::string scratch;
    // Stopping before the launch moves the runner out of the created state, so start is refused
    // with the found status in its error text and the runner stays stopped.
    if (c.stoppedBefore) runner.stop(scratch, 0);

    AsyncRunnerLauncher launcher;
    if (c.withRunner) launcher.setRunner(&runner);
    bool launched = c.op == Op::Prepare ? launcher.prepareRunner(1000) : launcher.startRunner(1000);
    ASSERT_TRUE(launched);
    // The result is read only after isRunning turns false; before that the code is still 0 (see
    // CodeStaysZeroUntilOperationEnds).
    ASSERT_TRUE(waitUntil([&] { return !launcher.isRunning(); }));

    EXPECT_EQ(c.code, launcher.getCode());
    EXPECT_EQ(c.error, launcher.getError());
    EXPECT_EQ(c.runnerStatus, runner.getRunnerStatus());
    // Each launch logs its ordering line and its thread start once, even when no runner is
    // attached.
    EXPECT_EQ(1, log.count(c.orderLine));
    EXPECT_EQ(1, log.count("Work thread started"));
}

// A failing prepare hook stops the runner, while a failing start hook leaves it started. With no
// runner the launch still succeeds but leaves code 0 and an empty error.
INSTANTIATE_TEST_SUITE_P(
    Operations, LauncherCaseTest,
    ::testing::Values(
        LaunchCase{"prepare_ok", Op::Prepare, true, true, false, 1, "", RunnerDef::STATUS_CREATED,
                   "Ordered strategy prepare"},
        LaunchCase{"prepare_fails", Op::Prepare, true, false, false, 0, "no_instrument", RunnerDef::STATUS_STOPPED,
                   "Ordered strategy prepare"},
        LaunchCase{"start_ok", Op::Start, true, true, false, 1, "", RunnerDef::STATUS_STARTED,
                   "Ordered strategy start"},
        LaunchCase{"start_hook_fails", Op::Start, true, false, false, 0, "start_refused", RunnerDef::STATUS_STARTED,
                   "Ordered strategy start"},
        LaunchCase{"start_after_stop", Op::Start, true, true, true, 0, "Invalid status before start -1",
                   RunnerDef::STATUS_STOPPED, "Ordered strategy start"},
        LaunchCase{"prepare_without_runner", Op::Prepare, false, true, false, 0, "", RunnerDef::STATUS_CREATED,
                   "Ordered strategy prepare"}),
    [](const ::testing::TestParamInfo<LaunchCase>& info) { return std::string(info.param.what); });

// A launcher whose thread never comes up in time.
class StuckLauncher : public AsyncRunnerLauncher {
protected:
    // Answering false makes prepareRunner and startRunner return false with the timeout error and
    // code 0.
    bool startThread(int) override { return false; }
};

TEST(LauncherStart, ThreadNotUpInTimeIsAnError) {
    ScriptedRunner runner;
    for (Op op : {Op::Prepare, Op::Start}) {
        StuckLauncher launcher;
        launcher.setRunner(&runner);
        EXPECT_FALSE(op == Op::Prepare ? launcher.prepareRunner(10) : launcher.startRunner(10));
        EXPECT_EQ("thread not started during requested timeout", launcher.getError());
        EXPECT_EQ(0, launcher.getCode());
    }
    // Neither failed launch reached the runner, so it is still in the created state.
    EXPECT_EQ(RunnerDef::STATUS_CREATED, runner.getRunnerStatus());
}

// The code stays 0 while the operation runs and the error text may be read meanwhile.
TEST(LauncherStart, CodeStaysZeroUntilOperationEnds) {
    std::mutex mu;
    std::condition_variable cv;
    bool release = false;
    bool entered = false;
    // release is set under the mutex before notifying, so the held hook cannot miss it between
    // checking its predicate and sleeping.
    auto letGo = [&] {
        {
            std::lock_guard<std::mutex> lock(mu);
            release = true;
        }
        cv.notify_all();
    };
    ScriptedRunner runner;
    // The hook signals that it has been entered and then blocks until letGo, keeping the prepare
    // operation in progress.
    runner.duringPrepare = [&](ScriptedRunner&) {
        std::unique_lock<std::mutex> lock(mu);
        entered = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
    };

    AsyncRunnerLauncher launcher;
    launcher.setRunner(&runner);
    // Whatever fails below, the held operation must end or the launcher's join waits for ever.
    struct Release {
        std::function<void()> f;
        // guard is declared after the launcher, so this destructor runs first and frees the hook
        // before the launcher joins. Calling letGo a second time only sets release again.
        ~Release() { f(); }
    } guard{letGo};

    ASSERT_TRUE(launcher.prepareRunner(5000));
    {
        std::unique_lock<std::mutex> lock(mu);
        // Waiting for entered proves the hook is running, so the checks below see the operation
        // mid-flight rather than not yet begun.
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return entered; }));
    }
    EXPECT_TRUE(launcher.isRunning());
    EXPECT_EQ(0, launcher.getCode());
    EXPECT_EQ("", launcher.getError());
    letGo();
    ASSERT_TRUE(waitUntil([&] { return !launcher.isRunning(); }));
    // Once released, the hook answers prepareOk, which defaults to true, giving code 1.
    EXPECT_EQ(1, launcher.getCode());
}

}  // namespace
