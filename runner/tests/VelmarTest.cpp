/*
 * Checks Velmar, the runner base, through ScriptedRunner. The runner is a state machine that moves
 * from created to started to stopped: prepare and start are guarded by the runner status, stop and
 * fail end the run, and each transition is reported to the observer and logged. Most tests share a
 * fixture that sets an id, name, type and RecordingObserver, then read the runner and strategy
 * statuses, the reported calls and the captured log lines. The last tests call stop, start and
 * fail from several threads and check that one stop goes through and that reports stay in order.
 */
#include "RunnerTestSupport.h"

#include "runutil/LogCapture.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class VelmarTest : public ::testing::Test {
protected:
    VelmarTest() {
        // The id, name and type set here reappear in the reports and log lines the tests check.
        runner.setID("run-7");
        runner.setObserver(&observer);
        runner.setFullName("Moving Average Cross");
        runner.setType(RunnerDef::RUNNER_TYPE_LIVE);
    }

    LogCaptureForTesting log;
    RecordingObserver observer;
    ScriptedRunner runner;
    std::string error;
};

TEST_F(VelmarTest, CreatedRunnerCountsAsRunningAndPreparing) {
    // A created runner counts as both running and preparing. Start ends preparing; stop, fail or a
    // failed prepare ends running.
    EXPECT_TRUE(runner.isRunning());
    EXPECT_TRUE(runner.isPreparing());
    EXPECT_EQ(RunnerDef::STATUS_CREATED, runner.getRunnerStatus());
    EXPECT_EQ(0, runner.getStrategyStatus());
    // Before any fail, the fail status already holds STRATEGY_STATUS_FAILED, while the strategy
    // status is 0.
    EXPECT_EQ(RunnerDef::STRATEGY_STATUS_FAILED, runner.getFailStatus());
}

TEST_F(VelmarTest, SuccessfulPrepareKeepsRunnerCreatedAndReportsNothing) {
    ASSERT_TRUE(runner.prepare(error));
    EXPECT_EQ(RunnerDef::STATUS_CREATED, runner.getRunnerStatus());
    // A successful prepare reports nothing to the observer.
    EXPECT_TRUE(observer.calls().empty());
    EXPECT_TRUE(log.contains("Starting to prepare"));
    EXPECT_EQ(1, log.count("Prepared with result 1"));
}

TEST_F(VelmarTest, FailedPrepareReportsOnceStopsAndRefusesStart) {
    runner.prepareOk = false;
    ASSERT_FALSE(runner.prepare(error));
    EXPECT_EQ("no_instrument", error);
    EXPECT_FALSE(runner.isRunning());
    EXPECT_FALSE(runner.isPreparing());

    auto calls = observer.calls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("onError", calls[0].op);
    EXPECT_EQ("run-7", calls[0].runId);
    // A failed prepare reports onError once, with status -1 and the hook's error text.
    EXPECT_EQ(-1, calls[0].status);
    EXPECT_EQ("no_instrument", calls[0].text);

    std::string startError;
    // Start is refused by status. The error text carries the status it found, -1 here after the
    // failed prepare, and is logged at error level.
    EXPECT_FALSE(runner.start(startError));
    EXPECT_EQ("Invalid status before start -1", startError);
    EXPECT_EQ(1, countAt(log, log4cplus::ERROR_LOG_LEVEL, "Invalid status before start -1"));
    EXPECT_EQ(RunnerDef::STATUS_STOPPED, runner.getRunnerStatus());
    // The refused start leaves the strategy status at 0 and reports nothing more.
    EXPECT_EQ(0, runner.getStrategyStatus());
    EXPECT_EQ(1u, observer.calls().size());
}

TEST_F(VelmarTest, PrepareLogLineCarriesMessageOfFailDuringPreparation) {
    runner.prepareOk = false;
    runner.duringPrepare = [](ScriptedRunner& r) { r.fail(RunnerDef::STRATEGY_STATUS_FAILED, "engine said no"); };
    ASSERT_FALSE(runner.prepare(error));
    // The log line joins the prepare result and the fail message with no separator, so "0" and
    // "engine said no" run together.
    EXPECT_EQ(1, log.count("Prepared with result 0engine said no"));
    // The fail inside the hook reports onFinished first; the failed prepare then adds its onError.
    EXPECT_EQ((std::vector<std::string>{"onFinished", "onError"}), observer.ops());
}

TEST_F(VelmarTest, StartReportsStartedAndMovesBothStatuses) {
    ASSERT_TRUE(runner.start(error));
    EXPECT_EQ(RunnerDef::STATUS_STARTED, runner.getRunnerStatus());
    EXPECT_EQ(RunnerDef::STRATEGY_STATUS_STARTED, runner.getStrategyStatus());
    EXPECT_FALSE(runner.isPreparing());
    EXPECT_TRUE(runner.isRunning());

    auto calls = observer.calls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("onStarted", calls[0].op);
    EXPECT_EQ("run-7", calls[0].runId);
    EXPECT_EQ("Moving Average Cross", calls[0].name);
    EXPECT_EQ(RunnerDef::RUNNER_TYPE_LIVE, calls[0].type);
    EXPECT_EQ(RunnerDef::STRATEGY_STATUS_STARTED, calls[0].status);
    // The trailing number is the start hook's result: 1 here, 0 when the hook fails.
    EXPECT_EQ(1, log.count("Base Runner started 1"));

    std::string again;
    EXPECT_FALSE(runner.start(again));
    // A second start finds the started status, 1, and is refused without a new report.
    EXPECT_EQ("Invalid status before start 1", again);
    EXPECT_EQ(1u, observer.calls().size());
}

TEST_F(VelmarTest, FailingStartHookIsReportedButLeavesRunnerStarted) {
    runner.startOk = false;
    EXPECT_FALSE(runner.start(error));
    EXPECT_EQ("start_refused", error);
    // A failing start hook still leaves the runner started: onStarted is reported, then onError
    // with the hook's text.
    EXPECT_EQ(RunnerDef::STATUS_STARTED, runner.getRunnerStatus());
    auto calls = observer.calls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ("onStarted", calls[0].op);
    EXPECT_EQ("onError", calls[1].op);
    EXPECT_EQ(-1, calls[1].status);
    EXPECT_EQ("start_refused", calls[1].text);
    EXPECT_EQ(1, log.count("Base Runner started 0"));
}

struct StopCase {
    int32_t code;
    // reported is the strategy status that stop is expected to set and report for code.
    int32_t reported;
};

class VelmarStopTest : public VelmarTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(VelmarStopTest, StopReportsFinalStatusAndPassesCodeToHook) {
    ASSERT_TRUE(runner.start(error));
    ASSERT_TRUE(runner.stop(error, GetParam().code));
    EXPECT_FALSE(runner.isRunning());
    EXPECT_EQ(GetParam().reported, runner.getStrategyStatus());
    // The hook receives the code unchanged, even where the reported status differs.
    EXPECT_EQ(std::vector<int32_t>{GetParam().code}, runner.stopCodes());

    auto calls = observer.calls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ("onFinished", calls[1].op);
    EXPECT_EQ("run-7", calls[1].runId);
    EXPECT_EQ(GetParam().reported, calls[1].status);
    // The stop report carries a null message.
    EXPECT_FALSE(calls[1].hasText);
    // The log line is the same whatever code is given.
    EXPECT_EQ(1, log.count("Stopping strategy run-7 status 2 stopped 1"));
}

// Code 0 is reported as STRATEGY_STATUS_DONE. For the other codes the table gives the expected
// status as a number, with PAUSED matching its value 38.
INSTANTIATE_TEST_SUITE_P(Codes, VelmarStopTest,
                         ::testing::Values(StopCase{0, RunnerDef::STRATEGY_STATUS_DONE},
                                           StopCase{RunnerDef::STRATEGY_STATUS_PAUSED, 38},
                                           StopCase{RunnerDef::STRATEGY_STATUS_FAILED, -1},
                                           StopCase{RunnerDef::STRATEGY_STATUS_BT_DONE, 11}));

TEST_F(VelmarTest, SecondStopOnlyWarnsAndPrintsStoppedStatusUnsigned) {
    ASSERT_TRUE(runner.start(error));
    ASSERT_TRUE(runner.stop(error, 0));
    log.clear();
    // A repeated stop still answers true but only warns. The hook is not called again, nothing is
    // reported, and the strategy status stays DONE.
    EXPECT_TRUE(runner.stop(error, RunnerDef::STRATEGY_STATUS_PAUSED));
    // 4294967295 is -1 read as a 32-bit unsigned value, 2^32 - 1.
    EXPECT_EQ(1, log.count("Stopping strategy run-7 status 1 stopped 4294967295"));
    EXPECT_EQ(1, countAt(log, log4cplus::WARN_LOG_LEVEL, "Strategy already stopped"));
    EXPECT_EQ(2u, observer.calls().size());
    EXPECT_EQ(std::vector<int32_t>{0}, runner.stopCodes());
    EXPECT_EQ(RunnerDef::STRATEGY_STATUS_DONE, runner.getStrategyStatus());
}

TEST_F(VelmarTest, StopBeforeStartStopsCreatedRunner) {
    // Stopping a runner that was never started still stops it and reports onFinished; a later
    // start is then refused.
    ASSERT_TRUE(runner.stop(error, 0));
    EXPECT_EQ(RunnerDef::STATUS_STOPPED, runner.getRunnerStatus());
    EXPECT_EQ((std::vector<std::string>{"onFinished"}), observer.ops());
    EXPECT_FALSE(runner.start(error));
    EXPECT_EQ("Invalid status before start -1", error);
}

TEST_F(VelmarTest, FailAfterStopOverwritesStatusAndReportsAgain) {
    ASSERT_TRUE(runner.start(error));
    ASSERT_TRUE(runner.stop(error, 0));
    // fail after stop overwrites the strategy status and message and reports a third time, this
    // time with text.
    runner.fail(RunnerDef::STRATEGY_STATUS_FAILED, "update broke");

    EXPECT_EQ(RunnerDef::STRATEGY_STATUS_FAILED, runner.getStrategyStatus());
    EXPECT_EQ("update broke", runner.getFailMessage());
    EXPECT_EQ(std::vector<int32_t>{0}, runner.stopCodes());  // fail never calls the hook
    auto calls = observer.calls();
    ASSERT_EQ(3u, calls.size());
    EXPECT_EQ("onFinished", calls[2].op);
    EXPECT_EQ(-1, calls[2].status);
    ASSERT_TRUE(calls[2].hasText);
    EXPECT_EQ("update broke", calls[2].text);
    EXPECT_EQ(1, log.count("Failing strategy run-7 with status -1 update broke"));
}

TEST_F(VelmarTest, FailFromCreatedStopsRunner) {
    // fail from the created state ends the runner directly and reports only onFinished, with no
    // onStarted before it.
    runner.fail(RunnerDef::STRATEGY_STATUS_BT_FAILED, "no data");
    EXPECT_FALSE(runner.isRunning());
    EXPECT_EQ(RunnerDef::STRATEGY_STATUS_BT_FAILED, runner.getStrategyStatus());
    EXPECT_EQ((std::vector<std::string>{"onFinished"}), observer.ops());
}

TEST_F(VelmarTest, UpdateStatusChangesStrategyStatusSilently) {
    // updateStatus changes only the strategy status: the runner stays created and nothing is
    // reported.
    runner.updateStatus(RunnerDef::STRATEGY_STATUS_WORKING);
    EXPECT_EQ(RunnerDef::STRATEGY_STATUS_WORKING, runner.getStrategyStatus());
    EXPECT_EQ(RunnerDef::STATUS_CREATED, runner.getRunnerStatus());
    EXPECT_TRUE(observer.calls().empty());
}

TEST(VelmarWithoutObserver, RunsWholeStateMachineOnLogLinesOnly) {
    LogCaptureForTesting log;
    ScriptedRunner runner;
    std::string error;
    // With no observer set, every transition still works and shows only in the log.
    ASSERT_TRUE(runner.prepare(error));
    ASSERT_TRUE(runner.start(error));
    ASSERT_TRUE(runner.stop(error, 0));
    runner.fail(RunnerDef::STRATEGY_STATUS_FAILED, "late");
    EXPECT_FALSE(runner.isRunning());
    EXPECT_TRUE(log.contains("Base Runner started 1"));
    // No id was set, so the id slot in the line is empty, leaving two spaces.
    EXPECT_TRUE(log.contains("Failing strategy  with status -1 late"));

    ScriptedRunner failing;
    failing.prepareOk = false;
    EXPECT_FALSE(failing.prepare(error));
    EXPECT_FALSE(failing.isRunning());
}

TEST(VelmarStrategy, IdentifierIsStoredUpperCase) {
    ScriptedRunner runner;
    // Null arguments beside the id are accepted here; only the id's case is checked.
    runner.addStrategy("ma_cross2", nullptr, nullptr);
    EXPECT_EQ("MA_CROSS2", runner.getStrategyId());
}

TEST(VelmarConstants, TextsAndValuesOfTheRunnerWorld) {
    EXPECT_STREQ("Instrument", RunnerDef::INSTRUMENT);
    EXPECT_STREQ("User", RunnerDef::UID);
    EXPECT_STREQ("Host", RunnerDef::URL);
    EXPECT_STREQ("Instruments", RunnerDef::INSTRUMENT_LIST);
    EXPECT_EQ(38, RunnerDef::STRATEGY_STATUS_PAUSED);
    EXPECT_EQ(-2, RunnerDef::STRATEGY_STATUS_BT_FAILED);
    EXPECT_EQ(-1, RunnerDef::COMMAND_STOP);
}

// stop and fail race from several threads: exactly one stop wins, every loser only
// warns, and the hook runs once.
TEST_F(VelmarTest, ConcurrentStopsLetExactlyOneThrough) {
    ASSERT_TRUE(runner.start(error));
    const int kThreads = 6;
    std::vector<std::thread> threads;
    // Each thread writes only its own slot, so results needs no lock.
    std::vector<int> results(kThreads, 0);
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([this, i, &results] {
            std::string e;
            // Each thread passes a different code, 38 to 43, so the single code in stopCodes
            // identifies the winner.
            results[i] = runner.stop(e, RunnerDef::STRATEGY_STATUS_PAUSED + i) ? 1 : 0;
        });
    }
    for (auto& t : threads) t.join();

    for (int r : results) EXPECT_EQ(1, r);
    ASSERT_EQ(1u, runner.stopCodes().size());
    // Every losing stop logs the warning once.
    EXPECT_EQ(kThreads - 1, log.count("Strategy already stopped"));
    auto calls = observer.calls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ("onFinished", calls[1].op);
    EXPECT_EQ(runner.stopCodes()[0], calls[1].status);
    // The winner's code is both the reported status and the kept strategy status.
    EXPECT_EQ(runner.stopCodes()[0], runner.getStrategyStatus());
}

// start racing stop and fail: reports never show a start after the end, and the
// strategy status is the one of the last report.
TEST(VelmarRace, StartStopAndFailFromThreadsStayConsistent) {
    // The threads' order varies from run to run, so 50 rounds cover many interleavings.
    for (int round = 0; round < 50; ++round) {
        RecordingObserver observer;
        ScriptedRunner runner;
        runner.setObserver(&observer);
        std::thread starter([&] {
            std::string e;
            runner.start(e);
        });
        std::thread stopper([&] {
            std::string e;
            runner.stop(e, RunnerDef::STRATEGY_STATUS_PAUSED);
        });
        std::thread failer([&] { runner.fail(RunnerDef::STRATEGY_STATUS_FAILED, "boom"); });
        starter.join();
        stopper.join();
        failer.join();

        // Whatever the order, stop or fail ends the run, so the runner is never left running.
        EXPECT_FALSE(runner.isRunning());
        auto calls = observer.calls();
        ASSERT_FALSE(calls.empty());
        bool finished = false;
        for (const ObserverCall& c : calls) {
            if (c.op == "onStarted") {
                // A start that comes after stop or fail is refused, so onStarted must never follow
                // onFinished.
                EXPECT_FALSE(finished) << "start reported after the end, round " << round;
            }
            if (c.op == "onFinished") finished = true;
        }
        EXPECT_EQ("onFinished", calls.back().op);
        // The strategy status matches the last report, whether stop or fail sent it.
        EXPECT_EQ(calls.back().status, runner.getStrategyStatus());
    }
}

}  // namespace
