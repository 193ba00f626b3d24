// LoopThread and BlockingQueue: ordering, error handling, backlog warning and
// the active-call time.
#include "runutil/BlockingQueue.h"
#include "runutil/LogCapture.h"
#include "runutil/LoopThread.h"
#include "runutil/RunnerEvent.h"
#include "runutil/TimeUtil.h"
#include "log_lines.h"
#include "thread_wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A controller that holds the loop in onThreadStarted until opened, so tests
// can queue events before the first one runs.
class TestCtrl : public IThreadCtrl {
public:
    // The test thread flips these answers while the loop thread reads them. A false startAnswer
    // ends the loop before any event runs. A false idleAnswer ends it after the current pass. A
    // true errorAnswer keeps it running after a failed event.
    std::atomic<bool> startAnswer{true};
    std::atomic<bool> idleAnswer{true};
    std::atomic<bool> errorAnswer{false};
    // These counters are polled from the test thread with pollUntil, so each one is atomic.
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    std::atomic<int> idleCalls{0};
    std::atomic<int> errorCalls{0};

    // The flag is set before notifying, so onThreadStarted's predicate sees it true on the look
    // that follows. This holds whether open() comes before or during that wait.
    void open() {
        open_.store(true);
        gate_.notify();
    }

    // Runs on the loop thread at start-up. started is bumped before blocking, so startHeld can
    // tell the loop is parked here while tests queue events.
    bool onThreadStarted(LoopThread*, std::string&) override {
        started.fetch_add(1);
        gate_.waitFor(0, [this] { return open_.load(); });
        return startAnswer.load();
    }
    void onThreadFinished() override { finished.fetch_add(1); }
    // Each idle call records its time under mu_. The idle-slice test measures the gaps between
    // these calls on the loop thread itself rather than on the test thread.
    bool onIdle(std::string&) override {
        {
            std::lock_guard<std::mutex> g(mu_);
            idleTimes_.push_back(Clock::now());
        }
        idleCalls.fetch_add(1);
        return idleAnswer.load();
    }
    // The loop continues after a failed event when this returns true and stops when it returns
    // false. The error text is kept for the test to compare.
    bool processError(const std::string& error) override {
        std::lock_guard<std::mutex> g(mu_);
        errorCalls.fetch_add(1);
        lastError_ = error;
        return errorAnswer.load();
    }
    // Both accessors return copies taken under mu_, because the loop thread may still be
    // appending.
    std::string lastError() {
        std::lock_guard<std::mutex> g(mu_);
        return lastError_;
    }
    std::vector<Clock::time_point> idleTimes() {
        std::lock_guard<std::mutex> g(mu_);
        return idleTimes_;
    }

private:
    // Together with open_, this forms the gate that holds onThreadStarted until open() is called.
    RunnerEvent gate_;
    std::atomic<bool> open_{false};
    std::mutex mu_;
    std::string lastError_;
    std::vector<Clock::time_point> idleTimes_;  // guarded by mu_
};

// What the loop did with the events, as seen from inside them.
struct Journal {
    std::mutex mu;
    std::vector<int> processed;
    std::vector<int> released;
    // The count of events currently inside processEvent. Any value above 1 on entry means two
    // events ran at once.
    int inFlight = 0;
    bool overlap = false;          // two events ran at once
    bool startedBeforeRelease = false;  // an event began before the previous one's release
    // Active-call times are recorded only when the event was given a loop pointer. They are taken
    // once inside processEvent and once in release.
    std::vector<int64_t> activeInside;
    std::vector<int64_t> activeAtRelease;

    // These take the journal lock so pollUntil on the test thread can read the counts while the
    // loop thread writes them.
    size_t processedCount() {
        std::lock_guard<std::mutex> g(mu);
        return processed.size();
    }
    size_t releasedCount() {
        std::lock_guard<std::mutex> g(mu);
        return released.size();
    }
};

class JournalEvent : public IThreadEvent {
public:
    // With ok false, processEvent fails with the text "event <id> failed". loop may be null, in
    // which case no active-call times are recorded.
    JournalEvent(int id, Journal& j, LoopThread* loop = nullptr, bool ok = true)
        : IThreadEvent("journal"), id_(id), j_(j), loop_(loop), ok_(ok) {}

    bool processEvent(std::string& error) override {
        {
            std::lock_guard<std::mutex> g(j_.mu);
            // released lags processed exactly when an earlier event has run but has not yet been
            // released when this one starts.
            if (++j_.inFlight != 1) j_.overlap = true;
            if (j_.released.size() != j_.processed.size()) j_.startedBeforeRelease = true;
            j_.processed.push_back(id_);
            if (loop_) j_.activeInside.push_back(loop_->getActiveCallTime());
        }
        // The action runs outside the lock, so it may touch the controller or the journal's locked
        // accessors.
        if (action) action();
        if (!ok_) error = "event " + std::to_string(id_) + " failed";
        // A second lock is taken to leave the in-flight count. Failed events leave it too, so
        // overlap stays meaningful.
        std::lock_guard<std::mutex> g(j_.mu);
        --j_.inFlight;
        return ok_;
    }

    void release() override {
        // Once recorded, a test-owned event may be destroyed by the test at any moment.
        const bool selfDeleting = selfDelete;
        {
            std::lock_guard<std::mutex> g(j_.mu);
            j_.released.push_back(id_);
            if (loop_) j_.activeAtRelease.push_back(loop_->getActiveCallTime());
        }
        // Only events the loop owns are handed to the base release. Test-owned ones stay with
        // their unique_ptr or stack frame.
        if (selfDeleting) IThreadEvent::release();
    }

    bool selfDelete = true;  // false: the test owns it (events the loop never takes)
    std::function<void()> action;  // runs inside processEvent

private:
    int id_;
    Journal& j_;
    LoopThread* loop_;
    bool ok_;
};

// Owned by the fixture; used to wake the loop so it notices a controller decision at once.
class WakeEvent : public IThreadEvent {
public:
    // The fixture holds one instance and adds it again on each stop, so release must leave it
    // alive.
    WakeEvent() : IThreadEvent("wake") {}
    bool processEvent(std::string&) override { return true; }
    void release() override {}
};

class LoopThreadTest : public ::testing::Test {
protected:
    // The controller is attached before any start, so onThreadStarted always reaches ctrl.
    void SetUp() override { loop.setController(&ctrl); }

    void TearDown() override { stopLoop(); }

    // Lets the loop end through its controller without waiting for a 2 s slice.
    void stopLoop() {
        // The gate is opened first, because a loop still held in onThreadStarted would never reach
        // the idle question. A false idle answer then ends the loop, and the wake event makes that
        // pass happen now rather than after the 2000 ms slice. If the loop has already ended,
        // addEvent is refused and the poll passes at once.
        ctrl.open();
        ctrl.idleAnswer.store(false);
        loop.addEvent(&wake);
        ASSERT_TRUE(pollUntil([&] { return !loop.isRunning(); }));
        // destroy joins the thread before the fixture members it uses go away.
        loop.destroy();
    }

    // This returns while the loop is parked in onThreadStarted. Events added next are all queued
    // before the first one runs.
    void startHeld() {
        ASSERT_TRUE(loop.start(5000));
        ASSERT_TRUE(pollUntil([&] { return ctrl.started.load() == 1; }));
    }

    TestCtrl ctrl;
    WakeEvent wake;
    Journal journal;
    // Members are destroyed in reverse order, so ctrl, wake and journal outlive the loop's thread.
    LoopThread loop;  // last: destroyed (joined) first
};

TEST_F(LoopThreadTest, EventsFromSeveralProducersRunOneAtATimeInAcceptedOrder) {
    LogCaptureForTesting log;
    ASSERT_TRUE(loop.start(5000));
    ctrl.open();

    const int producers = 4, perProducer = 50;
    std::mutex acceptMu;
    std::vector<int> accepted;
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([&, p] {
            for (int i = 0; i < perProducer; ++i) {
                // The id encodes the producer and the index: producer 2's sixth event is 2005.
                int id = p * 1000 + i;
                // This lock makes adding and recording one step, so accepted holds the queue's
                // order. Without it, two producers could add in one order and record in the other.
                std::lock_guard<std::mutex> g(acceptMu);
                ASSERT_TRUE(loop.addEvent(new JournalEvent(id, journal)));
                accepted.push_back(id);
            }
        });
    }
    for (auto& t : threads) t.join();
    // Polling is on releases rather than processing, because release follows processEvent.
    ASSERT_TRUE(pollUntil([&] { return journal.releasedCount() == size_t(producers * perProducer); }));

    std::lock_guard<std::mutex> g(journal.mu);
    EXPECT_EQ(accepted, journal.processed);
    EXPECT_EQ(accepted, journal.released);
    EXPECT_FALSE(journal.overlap);
    EXPECT_FALSE(journal.startedBeforeRelease);
    EXPECT_TRUE(log.contains("Started loop thread 1"));
    EXPECT_TRUE(log.contains("Put event [ journal, "));
    EXPECT_TRUE(log.contains("Processing event "));
    // Each heap event is released through the base class: 4 × 50 gives 200 lines.
    EXPECT_EQ(producers * perProducer, log.count("deleted event  "));
}

TEST_F(LoopThreadTest, EventsArrivingOneByOneAreTakenWithoutWaitingForTheSlice) {
    ASSERT_TRUE(loop.start(5000));
    ctrl.open();
    for (int i = 0; i < 50; ++i) {
        auto t0 = Clock::now();
        ASSERT_TRUE(loop.addEvent(new JournalEvent(i, journal)));
        ASSERT_TRUE(pollUntil([&] { return journal.releasedCount() == size_t(i + 1); }));
        // A lost queue wake-up would leave the event waiting for the 2000 ms slice.
        ASSERT_LT(msSince(t0), 1500) << "event " << i;
    }
}

struct ErrorCase {
    bool errorAnswer;
    std::vector<int> processed;  // ids 1, 2 (fails), 3 queued before the loop runs
};

// This names each case in gtest's output as continue or stop.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << (c.errorAnswer ? "continue" : "stop"); }

class LoopErrorTest : public LoopThreadTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(LoopErrorTest, FailedEventIsReleasedAndControllerDecides) {
    LogCaptureForTesting log;
    ctrl.errorAnswer.store(GetParam().errorAnswer);
    // All three events are queued while the loop is held, so event 3 is already waiting when event
    // 2 fails.
    startHeld();
    ASSERT_TRUE(loop.addEvent(new JournalEvent(1, journal)));
    ASSERT_TRUE(loop.addEvent(new JournalEvent(2, journal, nullptr, false)));
    auto third = std::make_unique<JournalEvent>(3, journal);
    third->selfDelete = false;  // stays queued when the loop ends
    ASSERT_TRUE(loop.addEvent(third.get()));
    ctrl.open();

    const std::vector<int>& expected = GetParam().processed;
    // The expected size is 3 when the loop continues and 2 when it stops, because event 3 is never
    // taken in the stop case.
    ASSERT_TRUE(pollUntil([&] { return journal.releasedCount() == expected.size(); }));
    if (!GetParam().errorAnswer) {
        ASSERT_TRUE(pollUntil([&] { return !loop.isRunning(); }));
    }
    // The error call is polled separately, so the checks below wait for processError to have run
    // at all.
    ASSERT_TRUE(pollUntil([&] { return ctrl.errorCalls.load() == 1; }));

    std::lock_guard<std::mutex> g(journal.mu);
    EXPECT_EQ(expected, journal.processed);
    EXPECT_EQ(expected, journal.released);  // the failed one is released too
    EXPECT_EQ("event 2 failed", ctrl.lastError());
    if (GetParam().errorAnswer) {
        EXPECT_TRUE(loop.isRunning());
        EXPECT_EQ(0, ctrl.finished.load());
        EXPECT_FALSE(log.contains("Loop stopped due to fatal error: "));
    } else {
        EXPECT_EQ(1, ctrl.finished.load());
        EXPECT_EQ(1, countAt(log, log4cplus::WARN_LOG_LEVEL, "Loop stopped due to fatal error: event 2 failed"));
        EXPECT_TRUE(log.contains("Stopped loop thread, 1"));
        // The loop has ended: later events stay with the caller.
        auto later = std::make_unique<JournalEvent>(4, journal);
        // The refused event stays with its unique_ptr and is not released, so the release count
        // stays at 2.
        EXPECT_FALSE(loop.addEvent(later.get()));
        EXPECT_EQ(2u, journal.released.size());
    }
}

// In Continue, events 1 to 3 all run. In Stop, the loop ends after event 2 and leaves event 3
// queued.
INSTANTIATE_TEST_SUITE_P(Answers, LoopErrorTest,
                         ::testing::Values(ErrorCase{true, {1, 2, 3}}, ErrorCase{false, {1, 2}}),
                         [](const ::testing::TestParamInfo<ErrorCase>& i) {
                             return std::string(i.param.errorAnswer ? "Continue" : "Stop");
                         });

TEST_F(LoopThreadTest, IdleAnswerFalseEndsPassAndLoop) {
    LogCaptureForTesting log;
    startHeld();
    ASSERT_TRUE(loop.addEvent(new JournalEvent(1, journal)));
    auto last = new JournalEvent(2, journal);
    // Event 2 flips the idle answer from inside the pass. Event 3 is then never taken, and the log
    // reports 2 events for that pass.
    last->action = [&] { ctrl.idleAnswer.store(false); };
    ASSERT_TRUE(loop.addEvent(last));
    // left lives on the stack with selfDelete false, because the loop never releases it.
    JournalEvent left(3, journal);
    left.selfDelete = false;
    ASSERT_TRUE(loop.addEvent(&left));
    ctrl.open();

    ASSERT_TRUE(pollUntil([&] { return !loop.isRunning(); }));
    EXPECT_EQ(2u, journal.processedCount());
    EXPECT_EQ(1, ctrl.finished.load());
    EXPECT_TRUE(log.contains("Got 2 events from loop"));
    EXPECT_TRUE(log.contains("Stopped loop thread, 0"));
    EXPECT_EQ(0, ctrl.errorCalls.load());
}

TEST_F(LoopThreadTest, AddEventBeforeStartLeavesEventWithCaller) {
    LogCaptureForTesting log;
    auto ev = std::make_unique<JournalEvent>(1, journal);
    // A refused addEvent leaves the event with its caller: it is not released and no "Put event"
    // line is written.
    EXPECT_FALSE(loop.addEvent(ev.get()));
    EXPECT_EQ(0u, journal.releasedCount());
    EXPECT_FALSE(log.contains("Put event"));
}

TEST_F(LoopThreadTest, RefusedStartRunsNoEventAndFinishesOnce) {
    LogCaptureForTesting log;
    // With startAnswer false, the event queued during the hold is never processed.
    // onThreadFinished still runs once.
    ctrl.startAnswer.store(false);
    startHeld();
    JournalEvent ev(1, journal);
    ev.selfDelete = false;
    ASSERT_TRUE(loop.addEvent(&ev));
    ctrl.open();
    ASSERT_TRUE(pollUntil([&] { return !loop.isRunning(); }));
    EXPECT_EQ(0u, journal.processedCount());
    EXPECT_EQ(1, ctrl.finished.load());
    EXPECT_TRUE(log.contains("Started loop thread 0"));
    EXPECT_TRUE(log.contains("Stopped loop thread, 0"));
}

struct BacklogCase {
    int queued;
    int warnings;
};

void PrintTo(const BacklogCase& c, std::ostream* os) { *os << c.queued << " queued"; }

class LoopBacklogTest : public LoopThreadTest, public ::testing::WithParamInterface<BacklogCase> {};

TEST_P(LoopBacklogTest, WarnsOnlyAboveHundredRemaining) {
    LogCaptureForTesting log;
    startHeld();
    // The whole backlog is queued during the hold, so the first pop sees all of it.
    for (int i = 0; i < GetParam().queued; ++i) ASSERT_TRUE(loop.addEvent(new JournalEvent(i, journal)));
    ctrl.open();
    ASSERT_TRUE(pollUntil([&] { return journal.releasedCount() == size_t(GetParam().queued); }));
    EXPECT_EQ(GetParam().warnings, log.count("Loop qsize is "));
    if (GetParam().warnings) {
        EXPECT_EQ(1, countAt(log, log4cplus::WARN_LOG_LEVEL, "Loop qsize is 101"));
    }
    // A remainder of exactly 100 produces no warning, so the warning needs strictly more than 100.
    EXPECT_FALSE(log.contains("Loop qsize is 100"));
}

// 102 queued: the first pop leaves 101 (warned); 101 queued: it leaves 100 (not warned).
INSTANTIATE_TEST_SUITE_P(Sizes, LoopBacklogTest, ::testing::Values(BacklogCase{101, 0}, BacklogCase{102, 1}),
                         [](const ::testing::TestParamInfo<BacklogCase>& i) {
                             return "Queued" + std::to_string(i.param.queued);
                         });

TEST_F(LoopThreadTest, ActiveCallTimeIsSetOnlyWhileProcessing) {
    EXPECT_EQ(0, loop.getActiveCallTime());
    ASSERT_TRUE(loop.start(5000));
    ctrl.open();
    // before and after come from the same TimeUtil clock and bracket all three processEvent calls.
    int64_t before = static_cast<int64_t>(TimeUtil::getTime());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(loop.addEvent(new JournalEvent(i, journal, &loop)));
    ASSERT_TRUE(pollUntil([&] { return journal.releasedCount() == 3; }));
    int64_t after = static_cast<int64_t>(TimeUtil::getTime());

    std::lock_guard<std::mutex> g(journal.mu);
    ASSERT_EQ(3u, journal.activeInside.size());
    for (int64_t t : journal.activeInside) {
        EXPECT_GE(t, before);
        EXPECT_LE(t, after);
    }
    // Zero at release shows the time is cleared after processEvent returns and before release is
    // called. Zero before start shows it is only ever set around processing.
    EXPECT_EQ(std::vector<int64_t>(3, 0), journal.activeAtRelease);
    EXPECT_EQ(0, loop.getActiveCallTime());
}

TEST_F(LoopThreadTest, RemovedControllerEndsLoopWithoutFinishing) {
    ASSERT_TRUE(loop.start(5000));
    ctrl.open();
    // The test waits for one idle question, so the loop is past start-up before the stop.
    ASSERT_TRUE(pollUntil([&] { return ctrl.idleCalls.load() > 0; }));
    loop.requestStop();
    // With a stop requested and no controller, the loop ends without calling onThreadFinished. The
    // wake event makes the loop notice now instead of after a slice.
    loop.setController(nullptr);
    ASSERT_TRUE(loop.addEvent(&wake));
    ASSERT_TRUE(pollUntil([&] { return !loop.isRunning(); }));
    EXPECT_EQ(0, ctrl.finished.load());
}

// The loop waits in fixed 2000 ms slices: a stop request on an idle loop is
// seen only when the slice ends, and an idle slice logs nothing at DEBUG.
TEST_F(LoopThreadTest, IdleLoopSeesStopRequestAfterOneSlice) {
    LogCaptureForTesting log;
    ASSERT_TRUE(loop.start(5000));
    ctrl.open();
    ASSERT_TRUE(pollUntil([&] { return ctrl.idleCalls.load() > 0; }));
    auto t0 = Clock::now();
    int idleBefore = ctrl.idleCalls.load();
    loop.requestStop();
    ASSERT_TRUE(pollUntil([&] { return !loop.isRunning(); }));
    // requestStop comes just after an idle question, so a fresh 2000 ms slice has only just begun.
    // The lower bound of 1500 leaves margin for scheduling.
    EXPECT_GE(msSince(t0), 1500);
    EXPECT_GT(ctrl.idleCalls.load(), idleBefore);  // asked again between passes

    // Measured on the loop thread itself: the longest gap between two idle
    // questions is one empty pop, and that is the 2000 ms slice.
    auto times = ctrl.idleTimes();
    // At least two idle times are needed to form one gap.
    ASSERT_GE(times.size(), 2u);
    long long longestMs = 0;
    for (size_t i = 1; i < times.size(); ++i)
        longestMs = std::max<long long>(
            longestMs, std::chrono::duration_cast<std::chrono::milliseconds>(times[i] - times[i - 1]).count());
    EXPECT_GE(longestMs, 1990);
    EXPECT_LT(longestMs, 2200);
    EXPECT_EQ(1, ctrl.finished.load());
    EXPECT_FALSE(log.contains("Processing event "));
    EXPECT_FALSE(log.contains(" events from loop"));
    EXPECT_TRUE(log.contains("Stopped loop thread, 1"));
}

// Stopping is seen only between passes: while events keep coming a stop
// request does not end the loop; the controller's idle answer does.
TEST_F(LoopThreadTest, StopRequestDoesNotEndBusyLoopButIdleFalseDoes) {
    ASSERT_TRUE(loop.start(5000));
    ctrl.open();
    ASSERT_TRUE(pollUntil([&] { return ctrl.idleCalls.load() > 0; }));
    loop.requestStop();
    // Each event is added only after the previous one is released, so the loop keeps getting work
    // while the stop request stands.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(loop.addEvent(new JournalEvent(i, journal))) << "event " << i;
        ASSERT_TRUE(pollUntil([&] { return journal.releasedCount() == size_t(i + 1); })) << "event " << i;
    }
    EXPECT_TRUE(loop.isRunning());
    EXPECT_EQ(0, ctrl.finished.load());

    // The last event's action makes the next idle answer false, which ends the loop after event
    // 20. That gives 21 releases and one finish.
    auto last = new JournalEvent(20, journal);
    last->action = [&] { ctrl.idleAnswer.store(false); };
    ASSERT_TRUE(loop.addEvent(last));
    ASSERT_TRUE(pollUntil([&] { return !loop.isRunning(); }));
    EXPECT_EQ(21u, journal.releasedCount());
    EXPECT_EQ(1, ctrl.finished.load());
}

TEST(BlockingQueueTest, PopTimesOutOnlyWhenNothingArrives) {
    BlockingQueue<int> q;
    auto t0 = Clock::now();
    // An empty queue yields nullptr, but only after the full 50 ms have passed.
    EXPECT_EQ(nullptr, q.pop(50));
    EXPECT_GE(msSince(t0), 50);

    // The queue carries pointers, so the items' addresses give the order in which they must come
    // out.
    int items[300];
    std::thread producer([&] {
        for (int& i : items) {
            q.push(&i);
            // Yielding on every seventh push lets the consumer catch up, so some pops meet an
            // empty queue and wait.
            if ((&i - items) % 7 == 0) std::this_thread::yield();
        }
    });
    for (int& i : items) {
        int* got = q.pop(5000);
        ASSERT_EQ(&i, got);  // in order, and never a timed-out pop
    }
    producer.join();
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(0, q.size());
}

}  // namespace
