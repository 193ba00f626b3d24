// SIGINT only records a request; the run takes it once.
#include <csignal>

#include <gtest/gtest.h>

#include "velmar/Interrupt.h"

TEST(Interrupt, SignalIsTakenOncePerInterrupt) {
    void (*previous)(int) = std::signal(SIGINT, exit_handler);
    ASSERT_NE(SIG_ERR, previous);
    takeInterruptRequest();  // nothing left from elsewhere

    EXPECT_FALSE(takeInterruptRequest());
    ASSERT_EQ(0, std::raise(SIGINT));
    EXPECT_TRUE(takeInterruptRequest());
    EXPECT_FALSE(takeInterruptRequest());
    // Two interrupts before the run looks are one request.
    ASSERT_EQ(0, std::raise(SIGINT));
    ASSERT_EQ(0, std::raise(SIGINT));
    EXPECT_TRUE(takeInterruptRequest());
    EXPECT_FALSE(takeInterruptRequest());

    std::signal(SIGINT, previous);
}
