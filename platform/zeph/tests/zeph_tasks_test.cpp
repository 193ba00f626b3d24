// The instrument-update task: its three outcomes on the library's thread, the
// failure texts for a missing or malformed instruments file, cancelling, the
// refusals of executeTask, and destroying the client with tasks waiting or
// from inside a callback.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "ZephTestUtil.h"
#include "zeph/Zeph.h"

using namespace zeph;
using namespace zeph::testing;

namespace {

// Each test starts with one EUR/USD line and a fresh client that has not read it yet.
class ZephTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("instruments.csv", "EUR/USD,EUR,1,5,0.0001,1000,1\n");
        client.p = createZeph("archive.example", 80, dir.path().c_str(), nullptr, -7, 0);
        ASSERT_NE(nullptr, client.get());
    }

    ScratchArchive dir;
    Ref<IZeph> client;
};

TEST_F(ZephTaskTest, CompletesOnTheLibraryThreadEvenBeforeTheCallerLooks) {
    // The test keeps the callback's first reference and drops it at the end.
    RecordingCallback* cb = new RecordingCallback();
    Ref<IZephTask> task(client->createUpdateInstrumentsTask(cb, nullptr));
    ASSERT_NE(nullptr, task.get());
    ASSERT_TRUE(client->executeTask(task.get(), nullptr));
    // Whether the task ended before this line or not, the outcome is kept.
    ASSERT_TRUE(cb->waitFinished());
    EXPECT_EQ(RecordingCallback::COMPLETED, cb->outcome());
    // The callback ran on the library's thread, not on the test's.
    EXPECT_FALSE(cb->calledOnThisThread());
    EXPECT_EQ(1, cb->calls());
    // The single line written in SetUp was read.
    EXPECT_EQ(1, client->getInstruments(nullptr)->size());

    // A finished task is not run again, and cancelling it changes nothing.
    Ref<IZephError> error;
    // A second executeTask on a finished task is refused with this text, and no callback runs.
    EXPECT_FALSE(client->executeTask(task.get(), error.out()));
    ASSERT_NE(nullptr, error.get());
    EXPECT_STREQ("the task was already executed", error->getText());
    // Cancelling a finished task calls no callback: the count stays at one.
    client->cancelTask(task.get());
    EXPECT_EQ(1, cb->calls());
    cb->release();
}

TEST_F(ZephTaskTest, AnUnreadableInstrumentsFileFailsWithTheReason) {
    struct Case {
        const char* what;
        const char* content;   // null: no file at all
        const char* textPart;
    };
    const Case cases[] = {
        {"missing file", nullptr, "cannot read instruments file "},
        {"too few fields", "EUR/USD,EUR,1,5,0.0001,1000\n", "instruments.csv:1: expected 7 fields, found 6"},
        {"bad type", "# list\nEUR/USD,EUR,x,5,0.0001,1000,1\n", "instruments.csv:2: bad type 'x'"},
        {"bad precision", "EUR/USD,EUR,1,11,0.0001,1000,1\n", ":1: bad precision '11'"},
        {"zero point", "EUR/USD,EUR,1,5,0,1000,1\n", ":1: bad point size '0'"},
        {"bad margin", "EUR/USD,EUR,1,5,0.0001,-1,1\n", ":1: bad margin '-1'"},
        {"zero multiplier", "EUR/USD,EUR,1,5,0.0001,1000,0\n", ":1: bad contract multiplier '0'"},
        {"empty name", ",EUR,1,5,0.0001,1000,1\n", ":1: empty name"},
        {"twice", "EUR/USD,EUR,1,5,0.0001,1000,1\n\nEUR/USD,EUR,1,5,0.0001,1000,1\n",
         ":3: instrument EUR/USD listed twice"},
    };
    for (const Case& c : cases) {
        // One client runs all cases in turn, each with the file rewritten or removed first.
        if (c.content)
            dir.write("instruments.csv", c.content);
        else
            dir.remove("instruments.csv");
        std::string text;
        EXPECT_EQ(RecordingCallback::FAILED, updateInstruments(client.get(), &text)) << c.what;
        EXPECT_NE(std::string::npos, text.find(c.textPart)) << c.what << ": " << text;
        // This client never had a good read, so each failure leaves the list empty and not up to
        // date.
        EXPECT_FALSE(client->areInstrumentsUpdated(nullptr)) << c.what;
        EXPECT_EQ(0, client->getInstruments(nullptr)->size()) << c.what;
    }
}

// After a good update, a failed one leaves the old instruments readable but marks the list not up
// to date.
TEST_F(ZephTaskTest, AFailedUpdateKeepsTheLastGoodList) {
    ASSERT_EQ(RecordingCallback::COMPLETED, updateInstruments(client.get()));
    // One field instead of seven.
    dir.write("instruments.csv", "broken\n");
    EXPECT_EQ(RecordingCallback::FAILED, updateInstruments(client.get()));
    EXPECT_NE(nullptr, client->getInstruments(nullptr)->find("EUR/USD"));
    EXPECT_FALSE(client->areInstrumentsUpdated(nullptr));
}

TEST_F(ZephTaskTest, CancellingAWaitingTaskReportsItCancelledAndReadsNothing) {
    // The first task's callback holds the library thread, so the second waits.
    Gate gate;
    RecordingCallback* first = new RecordingCallback();
    // onCall runs after the outcome is recorded, so the first update has read the file and
    // completed before the thread blocks here.
    first->onCall = [&gate](IZephTask*) { gate.hold(); };
    RecordingCallback* second = new RecordingCallback();
    Ref<IZephTask> t1(client->createUpdateInstrumentsTask(first, nullptr));
    Ref<IZephTask> t2(client->createUpdateInstrumentsTask(second, nullptr));
    ASSERT_TRUE(client->executeTask(t1.get(), nullptr));
    // Only once the library thread is held is the second task sure to wait rather than run.
    ASSERT_TRUE(gate.waitHeld());
    // A new file, so that a second update which did run would show USD/JPY.
    dir.write("instruments.csv", "USD/JPY,USD,1,3,0.01,1000,1\n");
    ASSERT_TRUE(client->executeTask(t2.get(), nullptr));
    // Cancelled while still waiting: its callback hears onTaskCanceled once, and the file is never
    // read for it.
    client->cancelTask(t2.get());
    gate.open();

    ASSERT_TRUE(second->waitFinished());
    EXPECT_EQ(RecordingCallback::CANCELLED, second->outcome());
    EXPECT_EQ(1, second->calls());
    EXPECT_EQ(RecordingCallback::COMPLETED, first->outcome());
    IZephInstruments* instruments = client->getInstruments(nullptr);
    EXPECT_NE(nullptr, instruments->find("EUR/USD"));
    EXPECT_EQ(nullptr, instruments->find("USD/JPY")) << "the cancelled update read the file";
    first->release();
    second->release();
}

// Cancelling before execution calls no callback, and the task can then never be executed.
TEST_F(ZephTaskTest, ATaskCancelledBeforeExecutionCannotBeExecuted) {
    RecordingCallback* cb = new RecordingCallback();
    Ref<IZephTask> task(client->createUpdateInstrumentsTask(cb, nullptr));
    client->cancelTask(task.get());
    Ref<IZephError> error;
    EXPECT_FALSE(client->executeTask(task.get(), error.out()));
    ASSERT_NE(nullptr, error.get());
    EXPECT_STREQ("the task was cancelled", error->getText());
    EXPECT_EQ(0, cb->calls());
    cb->release();
}

TEST_F(ZephTaskTest, RefusesWhatIsNotItsOwnTask) {
    Ref<IZephError> error;
    // A task without a callback is refused at creation.
    EXPECT_EQ(nullptr, client->createUpdateInstrumentsTask(nullptr, error.out()));
    ASSERT_NE(nullptr, error.get());
    EXPECT_STREQ("an update task needs a callback", error->getText());

    EXPECT_FALSE(client->executeTask(nullptr, error.out()));
    ASSERT_NE(nullptr, error.get());
    EXPECT_STREQ("no task to execute", error->getText());

    // A second client on the same folder owns its own tasks, and this client refuses to run one of
    // them.
    Ref<IZeph> other(createZeph("archive.example", 80, dir.path().c_str(), nullptr, -7, 0));
    RecordingCallback* cb = new RecordingCallback();
    Ref<IZephTask> foreign(other->createUpdateInstrumentsTask(cb, nullptr));
    EXPECT_FALSE(client->executeTask(foreign.get(), error.out()));
    ASSERT_NE(nullptr, error.get());
    EXPECT_STREQ("the task belongs to another client", error->getText());
    client->cancelTask(foreign.get());   // ignored: still executable by its client
    // The foreign task still runs on its own client after the ignored cancel.
    EXPECT_TRUE(other->executeTask(foreign.get(), nullptr));
    ASSERT_TRUE(cb->waitFinished());
    EXPECT_EQ(RecordingCallback::COMPLETED, cb->outcome());
    cb->release();
}

TEST_F(ZephTaskTest, TheLastReleaseFromACallbackCancelsTheTasksStillWaiting) {
    // The first callback holds the library thread until the second task is
    // queued, then drops the last reference to the client.
    Gate gate;
    // The reference is taken out of the fixture's Ref so that the callback's release is the last
    // one and the fixture does not release it again.
    IZeph* owned = client.p;
    client.p = nullptr;
    RecordingCallback* first = new RecordingCallback();
    // Runs on the library thread: once the gate opens, the client's last reference is dropped from
    // inside its own callback.
    first->onCall = [&gate, owned](IZephTask*) {
        gate.hold();
        owned->release();
    };
    RecordingCallback* second = new RecordingCallback();
    Ref<IZephTask> t1(owned->createUpdateInstrumentsTask(first, nullptr));
    Ref<IZephTask> t2(owned->createUpdateInstrumentsTask(second, nullptr));
    ASSERT_TRUE(owned->executeTask(t1.get(), nullptr));
    ASSERT_TRUE(gate.waitHeld());
    // Queued while the first callback holds the thread, so it is still waiting when the client
    // goes away.
    ASSERT_TRUE(owned->executeTask(t2.get(), nullptr));
    gate.open();

    ASSERT_TRUE(second->waitFinished());
    EXPECT_EQ(RecordingCallback::COMPLETED, first->outcome());
    // The waiting task is reported cancelled when the client is destroyed.
    EXPECT_EQ(RecordingCallback::CANCELLED, second->outcome());
    EXPECT_EQ(1, second->calls());
    // Tasks and callbacks outlive the client; releasing them is safe.
    t1.out();
    t2.out();
    first->release();
    second->release();
}

TEST_F(ZephTaskTest, ReleasingTheClientFromAnotherThreadDuringACallbackLetsItFinish) {
    Gate gate;
    RecordingCallback* cb = new RecordingCallback();
    // The callback records COMPLETED before it holds, so the outcome check below is settled
    // already; what this test proves is that the release returns and the join does not hang.
    cb->onCall = [&gate](IZephTask*) { gate.hold(); };
    Ref<IZephTask> task(client->createUpdateInstrumentsTask(cb, nullptr));
    ASSERT_TRUE(client->executeTask(task.get(), nullptr));
    ASSERT_TRUE(gate.waitHeld());
    std::atomic<bool> released{false};
    // client.out() releases the fixture's reference and clears it, so the fixture's Ref releases
    // nothing later; this may run while the callback is still held.
    std::thread destroyer([this, &released] {
        client.out();
        released = true;
    });
    gate.open();
    // Joined only after the gate opens, so a release that waits for the callback to end can still
    // return.
    destroyer.join();
    EXPECT_TRUE(released.load());
    EXPECT_EQ(RecordingCallback::COMPLETED, cb->outcome());
    cb->release();
}

}  // namespace
