// Zone conversions of the engine's date utility: the engine zone's daylight
// rules (both rule sets), the skipped and repeated hours, round trips, local
// time and the values that mean "no conversion".
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "orvane3/CandlePeriod.h"
#include "orvane3/DateUtil.h"
#include "TimeTestUtil.h"

using orvane3::DateUtil;

namespace {

using orvane3::testing::at;
using orvane3::testing::text;

const int E = DateUtil::ZONE_ENGINE;
const int U = DateUtil::ZONE_UTC;
const int L = DateUtil::ZONE_LOCAL;

TEST(DateUtilFields, OleDateOfKnownDays) {
    EXPECT_DOUBLE_EQ(25569.0, at(1970, 1, 1));
    EXPECT_DOUBLE_EQ(25569.5, at(1970, 1, 1, 12));
    EXPECT_DOUBLE_EQ(1.0, at(1899, 12, 31));
    EXPECT_DOUBLE_EQ(36526.0, at(2000, 1, 1));
    int y, mo, d, h, mi, s, ms, wd;
    DateUtil::toFields(at(2026, 3, 8, 23, 59, 59, 999), y, mo, d, h, mi, s, ms, wd);
    EXPECT_EQ(2026, y);
    EXPECT_EQ(3, mo);
    EXPECT_EQ(8, d);
    EXPECT_EQ(23, h);
    EXPECT_EQ(59, mi);
    EXPECT_EQ(59, s);
    EXPECT_EQ(999, ms);
    EXPECT_EQ(0, wd);   // a Sunday
}

struct ConvCase {
    const char* what;
    double date;
    int from;
    int to;
    double expected;
};

TEST(DateUtilConvert, EngineZoneRules) {
    const ConvCase cases[] = {
        {"winter", at(2026, 1, 15, 12), U, E, at(2026, 1, 15, 7)},
        {"summer", at(2026, 7, 15, 12), U, E, at(2026, 7, 15, 8)},
        {"back across midnight", at(2026, 1, 15, 3), U, E, at(2026, 1, 14, 22)},
        // 2026: second Sunday of March (8th) 02:00 to first Sunday of November (1st) 02:00
        {"last winter minute", at(2026, 3, 8, 6, 59), U, E, at(2026, 3, 8, 1, 59)},
        {"first summer minute", at(2026, 3, 8, 7, 0), U, E, at(2026, 3, 8, 3, 0)},
        {"last summer minute", at(2026, 11, 1, 5, 59), U, E, at(2026, 11, 1, 1, 59)},
        {"first winter minute", at(2026, 11, 1, 6, 0), U, E, at(2026, 11, 1, 1, 0)},
        // before 2007: first Sunday of April to last Sunday of October
        {"2006, second Sunday of March", at(2006, 3, 12, 12), U, E, at(2006, 3, 12, 7)},
        {"2006, first Sunday of April", at(2006, 4, 2, 7), U, E, at(2006, 4, 2, 3)},
        {"2006, last Sunday of October", at(2006, 10, 29, 6), U, E, at(2006, 10, 29, 1)},
        {"2006, first Sunday of November", at(2006, 11, 5, 12), U, E, at(2006, 11, 5, 7)},
        // the skipped hour is read as the hour after, the repeated one as its first time
        {"skipped 02:30", at(2026, 3, 8, 2, 30), E, U, at(2026, 3, 8, 7, 30)},
        {"repeated 01:30", at(2026, 11, 1, 1, 30), E, U, at(2026, 11, 1, 5, 30)},
        {"engine to UTC in summer", at(2026, 7, 15, 8), E, U, at(2026, 7, 15, 12)},
        {"milliseconds kept", at(2026, 7, 15, 12, 0, 0, 123), U, E, at(2026, 7, 15, 8, 0, 0, 123)},
        // -1 and values not listed: no conversion; dates below 1.0 stay as they are
        {"from none", at(2026, 7, 15, 12), -1, E, at(2026, 7, 15, 12)},
        {"to none", at(2026, 7, 15, 12), U, -1, at(2026, 7, 15, 12)},
        {"unknown zone", at(2026, 7, 15, 12), U, 7, at(2026, 7, 15, 12)},
        {"same zone", at(2026, 7, 15, 12), E, E, at(2026, 7, 15, 12)},
        {"no date", 0.0, U, E, 0.0},
    };
    for (const ConvCase& c : cases)
        EXPECT_EQ(text(c.expected), text(DateUtil::DateConvertTz(c.date, c.from, c.to))) << c.what;
    EXPECT_EQ(1e300, DateUtil::DateConvertTz(1e300, U, E));   // beyond the calendar
}

// Every UTC minute of the two change days (and every hour of a year) comes
// back unchanged, except the hour that a wall clock shows twice: its second
// pass comes back one hour early (read as the first).
TEST(DateUtilConvert, RoundTripsAndTheRepeatedHour) {
    auto check = [](double utc) {
        double back = DateUtil::DateConvertTz(DateUtil::DateConvertTz(utc, U, E), E, U);
        long long ms = DateUtil::toUnixMs(utc);
        bool repeated = ms >= DateUtil::toUnixMs(at(2026, 11, 1, 6)) &&
                        ms < DateUtil::toUnixMs(at(2026, 11, 1, 7));
        double expected = repeated ? utc - 1.0 / 24 : utc;
        EXPECT_EQ(text(expected), text(back)) << text(utc);
    };
    for (int m = 0; m < 24 * 60; m += 1) {
        check(at(2026, 3, 8) + m / 1440.0);
        check(at(2026, 11, 1) + m / 1440.0);
    }
    for (int h = 0; h < 365 * 24; h += 7) check(at(2026, 1, 1) + h / 24.0);
}

class LocalZone : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("TZ");
        hadTz_ = old != nullptr;
        if (old) oldTz_ = old;
    }
    void TearDown() override {
        if (hadTz_)
            setenv("TZ", oldTz_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    void useZone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    bool hadTz_ = false;
    std::string oldTz_;
};

TEST_F(LocalZone, LocalTimeFollowsTheProcessZone) {
    useZone("CET-1CEST,M3.5.0,M10.5.0/3");   // UTC+1, summer UTC+2 from the last Sunday of March
    EXPECT_EQ(text(at(2026, 1, 15, 13)), text(DateUtil::DateConvertTz(at(2026, 1, 15, 12), U, L)));
    EXPECT_EQ(text(at(2026, 7, 15, 14)), text(DateUtil::DateConvertTz(at(2026, 7, 15, 12), U, L)));
    EXPECT_EQ(text(at(2026, 7, 15, 12)), text(DateUtil::DateConvertTz(at(2026, 7, 15, 14), L, U)));
    // engine to local goes through UTC: 08:00 New York summer time is 14:00 here
    EXPECT_EQ(text(at(2026, 7, 15, 14)), text(DateUtil::DateConvertTz(at(2026, 7, 15, 8), E, L)));
    // between the two changes (8 to 29 March) the zones are five hours apart
    EXPECT_EQ(text(at(2026, 3, 20, 17)), text(DateUtil::DateConvertTz(at(2026, 3, 20, 12), E, L)));

    useZone("UTC0");
    EXPECT_EQ(text(at(2026, 7, 15, 12)), text(DateUtil::DateConvertTz(at(2026, 7, 15, 12), U, L)));
}

TEST(DateUtilNow, IsTheCurrentTimeInTheEngineZone) {
    using namespace std::chrono;
    long long utcMs = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    double expected = DateUtil::DateConvertTz(DateUtil::fromUnixMs(utcMs), U, E);
    EXPECT_NEAR(expected, DateUtil::Now(), 5.0 / 86400);
    // and not UTC: the engine zone is 4 or 5 hours behind
    double diffHours = (DateUtil::fromUnixMs(utcMs) - DateUtil::Now()) * 24;
    EXPECT_TRUE(std::fabs(diffHours - 4) < 0.01 || std::fabs(diffHours - 5) < 0.01) << diffHours;
}

// The broker and archive threads convert dates and cut candles while the
// strategy thread does: the answers are those of a single thread.
TEST(DateUtilThreads, ConversionsAndCandlesFromSeveralThreads) {
    std::vector<double> dates;
    for (int day = 0; day < 400; day += 7) dates.push_back(at(2026, 1, 1, 3) + day + day / 24.0);
    auto work = [&dates](std::vector<double>& out) {
        for (double d : dates) {
            double utc = DateUtil::DateConvertTz(d, E, U);
            double start = 0, end = 0;
            orvane3::CandlePeriod::getCandle(d, start, end, orvane3::CandlePeriod::UNIT_DAY, 1, -7, 0);
            out.push_back(utc);
            out.push_back(start);
            out.push_back(DateUtil::DateConvertTz(utc, U, L));
        }
    };
    std::vector<double> expected;
    work(expected);
    std::vector<std::vector<double>> results(4);
    std::vector<std::thread> threads;
    for (auto& r : results) threads.emplace_back([&work, &r] { work(r); });
    for (auto& t : threads) t.join();
    for (const auto& r : results) EXPECT_EQ(expected, r);
}

}  // namespace
