// Global events and the two polls.
#include "runutil/ExtEvents.h"
#include "runutil/GlobalEventPoll.h"
#include "runutil/GlobalEventReceiver.h"
#include "runutil/LogCapture.h"
#include "runutil/ProcessCommandPoll.h"
#include "runutil/TimeUtil.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

class GlobalEventTest : public ::testing::Test {
protected:
    // The receiver is process-wide, so a poll that dies with this case must not stay registered
    // for the next one.
    void TearDown() override { GlobalEventReceiver::getInst()->setListener(nullptr); }
};

TEST_F(GlobalEventTest, WithoutListenerOnlyTheDebugLine) {
    LogCaptureForTesting log;
    GlobalEventPoll poll;
    // Set explicitly, because a listener from an earlier case could otherwise still be attached.
    GlobalEventReceiver::getInst()->setListener(nullptr);
    GlobalEventReceiver::getInst()->addEvent(ExtEvents::CONNECTION_LOST, "session lost");

    auto lines = log.lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(log4cplus::DEBUG_LOG_LEVEL, lines[0].level);
    // The debug line carries the numeric code, 1 for CONNECTION_LOST.
    EXPECT_EQ("Global event 1: session lost", lines[0].message);
    EXPECT_TRUE(poll.empty());
}

TEST_F(GlobalEventTest, EventsFromSeveralThreadsArePoppedInAppendOrder) {
    GlobalEventPoll poll;
    GlobalEventReceiver::getInst()->setListener(&poll);
    // Seconds since 1970 are taken before and after the appends, so every event's time must fall
    // between them.
    int32_t before = static_cast<int32_t>(TimeUtil::getTime() / 1000000);

    std::mutex appendMu;
    std::vector<std::string> appended;
    std::vector<std::thread> threads;
    for (int code : {ExtEvents::RECONNECT, ExtEvents::ORDER_FAILED}) {
        threads.emplace_back([&, code] {
            for (int i = 0; i < 100; ++i) {
                std::string text = std::to_string(code) + "-" + std::to_string(i);
                // The lock covers addEvent and the push together, so appended records the same
                // order the receiver saw, and the poll must give back exactly that order.
                std::lock_guard<std::mutex> g(appendMu);
                GlobalEventReceiver::getInst()->addEvent(code, text.c_str());
                appended.push_back(text);
            }
        });
    }
    for (auto& t : threads) t.join();
    int32_t after = static_cast<int32_t>(TimeUtil::getTime() / 1000000);

    std::vector<std::string> popped;
    while (!poll.empty()) {
        // front must peek the very element that pop then removes.
        GlobalEventInfoPtr front = poll.front();
        GlobalEventInfoPtr info = poll.pop();
        ASSERT_EQ(front, info);
        EXPECT_EQ(std::to_string(info->getCode()), info->getText().substr(0, 1));
        EXPECT_GE(info->getTime(), before);
        EXPECT_LE(info->getTime(), after);
        popped.push_back(info->getText());
    }
    EXPECT_EQ(appended, popped);
}

TEST_F(GlobalEventTest, EmptyPollsAnswerNull) {
    GlobalEventPoll events;
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(nullptr, events.front());
    EXPECT_EQ(nullptr, events.pop());

    ProcessCommandPoll commands;
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(nullptr, commands.front());
    EXPECT_EQ(nullptr, commands.pop());
}

TEST_F(GlobalEventTest, NullTextArrivesEmpty) {
    GlobalEventPoll poll;
    GlobalEventReceiver::getInst()->setListener(&poll);
    GlobalEventReceiver::getInst()->addEvent(ExtEvents::DATABASE_LOST, nullptr);
    GlobalEventInfoPtr info = poll.pop();
    ASSERT_NE(nullptr, info);
    // The test pins DATABASE_LOST to code 3.
    EXPECT_EQ(3, info->getCode());
    EXPECT_EQ("", info->getText());
}

TEST(ProcessCommandPollTest, KeepsCommandsInArrivalOrder) {
    // The command poll is fed directly, without a receiver, and must behave as a first-in
    // first-out queue.
    ProcessCommandPoll poll;
    ProcessCommandPtr first = std::make_shared<ProcessCommand>();
    ProcessCommandPtr second = std::make_shared<ProcessCommand>();
    poll.onCommand(first);
    poll.onCommand(second);
    EXPECT_EQ(first, poll.front());
    EXPECT_FALSE(poll.empty());
    EXPECT_EQ(first, poll.pop());
    EXPECT_EQ(second, poll.pop());
    EXPECT_TRUE(poll.empty());
}

}  // namespace
