/*
 * Drives Throttling mostly through throttleAtForTesting, which takes the current time in seconds,
 * so the per-second and per-minute windows can be stepped exactly without waiting. Each call
 * answers whether the caller may proceed and, when it refuses, writes a reason code. The tests pin
 * the code values, the reset at window boundaries, how the two limits interact and the getStatus
 * text; the last test uses the wall-clock throttle.
 */
#include "runutil/Throttling.h"

#include <gtest/gtest.h>

namespace {

// From a minute boundary, T0 to T0+59 fall in one minute window and T0+60 opens the next.
const int32_t T0 = 1600000020;  // the start of a minute (divisible by 60)

TEST(ThrottlingTest, UnlimitedByDefault) {
    Throttling t;
    int code = -1;
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(t.throttleAtForTesting(T0, code));
    EXPECT_TRUE(t.throttle(code));
    // A passing call never writes the code, so the preset -1 survives.
    EXPECT_EQ(-1, code);
}

TEST(ThrottlingTest, PerSecondLimitRefusesWithHitThenExceeded) {
    Throttling t;
    t.setLimitSec(1);
    int code = 0;
    EXPECT_TRUE(t.throttleAtForTesting(T0, code));
    // The first refusal in a window reports HIT (1), and later refusals in the same window report
    // EXC (2).
    EXPECT_FALSE(t.throttleAtForTesting(T0, code));
    EXPECT_EQ(Throttling::HIT_SEC_LIMIT, code);
    EXPECT_EQ(1, code);
    EXPECT_FALSE(t.throttleAtForTesting(T0, code));
    EXPECT_EQ(Throttling::EXC_SEC_LIMIT, code);
    EXPECT_EQ(2, code);
    // A new second resets the count.
    EXPECT_TRUE(t.throttleAtForTesting(T0 + 1, code));
}

TEST(ThrottlingTest, FirstNCallsOfEveryWindowPass) {
    Throttling t;
    t.setLimitSec(3);
    int code = 0;
    for (int32_t sec = T0; sec < T0 + 3; ++sec) {
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(t.throttleAtForTesting(sec, code)) << sec << " call " << i;
        EXPECT_FALSE(t.throttleAtForTesting(sec, code));
        EXPECT_EQ(Throttling::HIT_SEC_LIMIT, code);
    }
}

TEST(ThrottlingTest, PerMinuteLimitRefusesWithItsOwnCodes) {
    Throttling t;
    t.setLimitMin(2);
    int code = 0;
    EXPECT_TRUE(t.throttleAtForTesting(T0, code));
    EXPECT_TRUE(t.throttleAtForTesting(T0 + 10, code));
    // The minute codes are 61 and 62. T0+59 is still the same minute, so it is refused with EXC,
    // and T0+60 passes.
    EXPECT_FALSE(t.throttleAtForTesting(T0 + 20, code));
    EXPECT_EQ(Throttling::HIT_MIN_LIMIT, code);
    EXPECT_EQ(61, code);
    EXPECT_FALSE(t.throttleAtForTesting(T0 + 59, code));
    EXPECT_EQ(Throttling::EXC_MIN_LIMIT, code);
    EXPECT_EQ(62, code);
    EXPECT_TRUE(t.throttleAtForTesting(T0 + 60, code));
}

TEST(ThrottlingTest, CallRefusedPerSecondIsNotCountedInTheMinute) {
    Throttling t;
    t.setLimitSec(1);
    t.setLimitMin(2);
    int code = 0;
    EXPECT_TRUE(t.throttleAtForTesting(T0, code));
    // The first of these five refusals reports HIT_SEC_LIMIT and the rest report EXC_SEC_LIMIT;
    // none of them adds to the minute's count.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(t.throttleAtForTesting(T0, code));
    EXPECT_EQ(Throttling::EXC_SEC_LIMIT, code);
    // Only one call of the minute has been counted, so this one still passes.
    EXPECT_TRUE(t.throttleAtForTesting(T0 + 1, code));
    EXPECT_FALSE(t.throttleAtForTesting(T0 + 2, code));
    EXPECT_EQ(Throttling::HIT_MIN_LIMIT, code);
}

TEST(ThrottlingTest, CallRefusedPerMinuteIsCountedInTheSecond) {
    Throttling t;
    t.setLimitSec(2);
    t.setLimitMin(1);
    int code = 0;
    EXPECT_TRUE(t.throttleAtForTesting(T0, code));
    // At T0+1 the two minute refusals each count toward the second's limit of 2, so the third call
    // is refused by the second with HIT_SEC_LIMIT.
    EXPECT_FALSE(t.throttleAtForTesting(T0 + 1, code));
    EXPECT_EQ(Throttling::HIT_MIN_LIMIT, code);
    EXPECT_FALSE(t.throttleAtForTesting(T0 + 1, code));
    EXPECT_EQ(Throttling::EXC_MIN_LIMIT, code);
    EXPECT_FALSE(t.throttleAtForTesting(T0 + 1, code));
    EXPECT_EQ(Throttling::HIT_SEC_LIMIT, code);
}

TEST(ThrottlingTest, StatusShowsCountsAndLimits) {
    Throttling t;
    t.setLimitSec(5);
    t.setLimitMin(100);
    int code = 0;
    for (int i = 0; i < 3; ++i) t.throttleAtForTesting(T0, code);
    t.throttleAtForTesting(T0 + 1, code);
    std::string status;
    t.getStatus(status);
    // The current second T0+1 holds 1 call against a limit of 5, and the minute holds all 4 calls
    // against 100.
    EXPECT_EQ("1(5) / 4(100)", status);
}

TEST(ThrottlingTest, WallClockThrottleUsesTheSameWindows) {
    // Two calls within one minute of the wall clock, unless the minute turns between
    // them: then the second call opens a new window and passes, so try once more with
    // a fresh limiter (the old one has used up its new window).
    bool refused = false;
    int code = 0;
    for (int attempt = 0; attempt < 2 && !refused; ++attempt) {
        Throttling t;
        t.setLimitMin(1);
        EXPECT_TRUE(t.throttle(code));
        refused = !t.throttle(code);
    }
    EXPECT_TRUE(refused);
    // The code comes from the attempt that was refused, which was its first refusal in the minute.
    EXPECT_EQ(Throttling::HIT_MIN_LIMIT, code);
}

}  // namespace
