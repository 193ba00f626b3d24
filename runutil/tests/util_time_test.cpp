/*
 * Checks TimeUtil's clock, formatting, parsing and conversions between Unix time and the OLE day
 * count. In that count, day 25569 is 1970-01-01 and the fraction of a day is the time of day.
 * ScopedTimeZone sets TZ and calls tzset for one scope, so the tests can show that formatting and
 * parsing give UTC whatever the local zone. Round-trip tests check that whole seconds and
 * milliseconds survive the trip through the floating-point day value.
 */
#include "runutil/TimeUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Sets TZ for one scope and restores the previous value (or its absence).
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        const char* old = std::getenv("TZ");
        // Presence is kept apart from the value so that the destructor can unset TZ instead of
        // setting it empty.
        hadOld_ = old != nullptr;
        // The text is copied now because setenv may invalidate the pointer getenv returned.
        if (hadOld_) old_ = old;
        setenv("TZ", tz, 1);
        // tzset makes the C library reread TZ; without it, local-time calls could keep the
        // previous zone.
        tzset();
    }
    ~ScopedTimeZone() {
        if (hadOld_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool hadOld_ = false;
    std::string old_;
};

TEST(TimeUtilTest, ConstantsMatchTheOleEpoch) {
    EXPECT_EQ(86400, TimeUtil::DAY_SEC);
    EXPECT_EQ(86400000, TimeUtil::DAY_MSEC);
    EXPECT_EQ(25569, TimeUtil::OLE_UNIX_DIFF);
}

TEST(TimeUtilTest, GetTimeIsMicrosecondsSince1970) {
    uint64_t before = static_cast<uint64_t>(std::time(nullptr));
    uint64_t now = TimeUtil::getTime();
    uint64_t after = static_cast<uint64_t>(std::time(nullptr));
    // The clock reading, in whole seconds, must lie between the two time() readings taken around
    // it.
    EXPECT_GE(now / 1000000, before);
    EXPECT_LE(now / 1000000, after);
}

TEST(TimeUtilTest, FormatDateIsUtcWithMilliseconds) {
    struct Case {
        int64_t seconds;
        int millis;
        const char* expected;
    } cases[] = {
        {0, 5, "01/01/1970 00:00:00.005"},
        {1609459199, 999, "12/31/2020 23:59:59.999"},
        {951782400, 0, "02/29/2000 00:00:00.000"},
    };
    ScopedTimeZone tz("America/New_York");  // must not matter
    for (const Case& c : cases) {
        std::string out;
        TimeUtil::formatDate(c.seconds, c.millis, out);
        EXPECT_EQ(c.expected, out);
    }
}

TEST(TimeUtilTest, Ctime2StrAndUnix2StrSplitSecondsAndMillis) {
    std::string out;
    TimeUtil::ctime2Str(1609459199, out);
    EXPECT_EQ("12/31/2020 23:59:59.000", out);
    // Microseconds are cut to milliseconds: 123456 µs prints as .123.
    TimeUtil::unix2Str(1609459199123456ULL, out);
    EXPECT_EQ("12/31/2020 23:59:59.123", out);
}

TEST(TimeUtilTest, Ctime2Ole) {
    EXPECT_DOUBLE_EQ(25569.0, TimeUtil::ctime2Ole(0));
    // 43200 s is half a day, giving .5; -21600 s is a quarter day before the epoch, giving
    // 25568.75.
    EXPECT_DOUBLE_EQ(25569.5, TimeUtil::ctime2Ole(43200));
    EXPECT_DOUBLE_EQ(25570.25, TimeUtil::ctime2Ole(86400 + 21600));
    EXPECT_DOUBLE_EQ(25568.75, TimeUtil::ctime2Ole(-21600));
}

TEST(TimeUtilTest, Ole2Unix) {
    struct Case {
        double ole;
        uint64_t micros;
    } cases[] = {
        {25569.5, 43200ULL * 1000000},
        {25569.0, 0},
        {0.0, 0},
        {1e-9, 0},
        {-1.0, 0},
        {25568.5, 0},  // before 1970: not representable, so no date
        {25569.0 + 1.5 / 86400, 1500000},
    };
    for (const Case& c : cases) EXPECT_EQ(c.micros, TimeUtil::ole2Unix(c.ole)) << c.ole;
}

TEST(TimeUtilTest, WholeSecondsSurviveTheRoundTrip) {
    // Every second of a day, where truncating the day fraction loses half of them.
    int lost = 0;
    // 1609372800 is a multiple of 86400, so the loop covers exactly one UTC day.
    for (int s = 1609372800; s < 1609372800 + 86400; ++s)
        if (TimeUtil::ole2ctime(TimeUtil::ctime2Ole(s)) != s) ++lost;
    EXPECT_EQ(0, lost);
}

TEST(TimeUtilTest, Unix2OleKeepsMilliseconds) {
    uint64_t micros = 1609459199123456ULL;
    double ole = TimeUtil::unix2Ole(micros);
    EXPECT_NEAR(TimeUtil::ctime2Ole(1609459199) + 0.123 / 86400, ole, 1e-9);
    // Microseconds come back only to the millisecond: 123456 becomes 123000.
    EXPECT_EQ(1609459199123000ULL, TimeUtil::ole2Unix(ole));
    // 999 µs is below one millisecond and vanishes, giving exactly the epoch.
    EXPECT_DOUBLE_EQ(25569.0, TimeUtil::unix2Ole(999));
}

TEST(TimeUtilTest, ParseDateIsUtcInEveryTimeZone) {
    const double expected = TimeUtil::ctime2Ole(1609459199);
    const double summer = TimeUtil::ctime2Ole(1593561600);  // 07/01/2020 00:00:00 UTC
    for (const char* zone : {"UTC", "America/New_York", "Europe/Berlin", "Australia/Sydney", "Asia/Kolkata",
                             "EST5EDT,M3.2.0,M11.1.0"}) {
        ScopedTimeZone tz(zone);
        EXPECT_DOUBLE_EQ(expected, TimeUtil::parseDate("12/31/2020 23:59:59")) << zone;
        // Single-digit fields such as "7/1/2020 0:0:0" are accepted.
        EXPECT_DOUBLE_EQ(summer, TimeUtil::parseDate("7/1/2020 0:0:0")) << zone;
        EXPECT_DOUBLE_EQ(51136.0, TimeUtil::parseDate("01/01/2040 00:00:00")) << zone;  // past 32-bit seconds
    }
}

TEST(TimeUtilTest, ParseDateAnswersZeroForUnreadableText) {
    // Anything short of a full slash-separated date followed by a time answers 0.0.
    for (const char* text : {"0", "12/31/2020", "", "garbage", "12/31/2020 23:59", "12-31-2020 23:59:59"})
        EXPECT_EQ(0.0, TimeUtil::parseDate(text)) << text;
}

}  // namespace
