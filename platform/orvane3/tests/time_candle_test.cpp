// Timeframe parsing and candle boundaries: every unit, trading-day and week
// starts, and daily boundaries across daylight-saving changes.
#include <gtest/gtest.h>

#include <string>

#include "orvane3/CandlePeriod.h"
#include "orvane3/DateUtil.h"
#include "TimeTestUtil.h"

using orvane3::CandlePeriod;
using orvane3::DateUtil;

namespace {

using orvane3::testing::at;
using orvane3::testing::text;

struct ParseCase {
    const char* text;
    bool ok;
    int unit;
    int count;
};

TEST(CandlePeriodParse, KnownAndUnknownTimeframes) {
    const ParseCase cases[] = {
        {"t1", true, CandlePeriod::UNIT_TICK, 1},    {"T1", true, CandlePeriod::UNIT_TICK, 1},
        {"m1", true, CandlePeriod::UNIT_MINUTE, 1},  {"m5", true, CandlePeriod::UNIT_MINUTE, 5},
        {"m15", true, CandlePeriod::UNIT_MINUTE, 15}, {"m30", true, CandlePeriod::UNIT_MINUTE, 30},
        {"H1", true, CandlePeriod::UNIT_HOUR, 1},    {"h4", true, CandlePeriod::UNIT_HOUR, 4},
        {"H8", true, CandlePeriod::UNIT_HOUR, 8},    {"D1", true, CandlePeriod::UNIT_DAY, 1},
        {"W1", true, CandlePeriod::UNIT_WEEK, 1},    {"M1", true, CandlePeriod::UNIT_MONTH, 1},
        {"Y1", true, CandlePeriod::UNIT_YEAR, 1},
        // counts that would straddle an hour or a trading day, and junk
        {"m7", false, 0, 0},  {"m60", false, 0, 0}, {"H5", false, 0, 0}, {"H24", false, 0, 0},
        {"D2", false, 0, 0},  {"M2", false, 0, 0},  {"t2", false, 0, 0}, {"m0", false, 0, 0},
        {"m", false, 0, 0},   {"", false, 0, 0},    {"x1", false, 0, 0}, {"m1 ", false, 0, 0},
        {"m-1", false, 0, 0}, {"1m", false, 0, 0},  {"m99999999999", false, 0, 0},
    };
    for (const ParseCase& c : cases) {
        int unit = -7, count = -7;
        EXPECT_EQ(c.ok, CandlePeriod::parsePeriod(c.text, unit, count)) << c.text;
        EXPECT_EQ(c.ok ? c.unit : -7, unit) << c.text;
        EXPECT_EQ(c.ok ? c.count : -7, count) << c.text;
    }
    int unit = 0, count = 0;
    EXPECT_FALSE(CandlePeriod::parsePeriod(nullptr, unit, count));
}

struct CandleCase {
    const char* what;
    const char* period;
    int dayOffset;
    int weekOffset;
    double date;
    double start;
    double end;
};

TEST(CandlePeriodGetCandle, BoundariesOfEveryUnit) {
    // 2026-03-04 is a Wednesday; 2026 is not a leap year.
    const double t = at(2026, 3, 4, 10, 37, 25, 500);
    const CandleCase cases[] = {
        {"minute", "m1", 17, 0, t, at(2026, 3, 4, 10, 37), at(2026, 3, 4, 10, 38)},
        {"five minutes", "m5", 17, 0, t, at(2026, 3, 4, 10, 35), at(2026, 3, 4, 10, 40)},
        {"quarter", "m15", 17, 0, t, at(2026, 3, 4, 10, 30), at(2026, 3, 4, 10, 45)},
        {"half hour", "m30", 17, 0, t, at(2026, 3, 4, 10, 30), at(2026, 3, 4, 11, 0)},
        {"minute boundary belongs to the next", "m5", 17, 0, at(2026, 3, 4, 10, 40),
         at(2026, 3, 4, 10, 40), at(2026, 3, 4, 10, 45)},
        {"hour", "H1", 17, 0, t, at(2026, 3, 4, 10), at(2026, 3, 4, 11)},
        // hour candles count from the trading day's start: 17, 21, 1, 5, 9, 13
        {"four hours from 17:00", "H4", 17, 0, t, at(2026, 3, 4, 9), at(2026, 3, 4, 13)},
        {"eight hours from 17:00", "H8", 17, 0, t, at(2026, 3, 4, 9), at(2026, 3, 4, 17)},
        {"eight hours, evening", "H8", 17, 0, at(2026, 3, 4, 18), at(2026, 3, 4, 17),
         at(2026, 3, 5, 1)},
        {"four hours from midnight", "H4", 0, 0, t, at(2026, 3, 4, 8), at(2026, 3, 4, 12)},
        {"trading day 17", "D1", 17, 0, t, at(2026, 3, 3, 17), at(2026, 3, 4, 17)},
        {"trading day -7 is the same", "D1", -7, 0, t, at(2026, 3, 3, 17), at(2026, 3, 4, 17)},
        {"trading day 41 is the same", "D1", 41, 0, t, at(2026, 3, 3, 17), at(2026, 3, 4, 17)},
        {"trading day start belongs to the new day", "D1", 17, 0, at(2026, 3, 4, 17),
         at(2026, 3, 4, 17), at(2026, 3, 5, 17)},
        {"a millisecond before it", "D1", 17, 0, at(2026, 3, 4, 16, 59, 59, 999),
         at(2026, 3, 3, 17), at(2026, 3, 4, 17)},
        {"calendar day", "D1", 0, 0, t, at(2026, 3, 4), at(2026, 3, 5)},
        {"day starting 05:00", "D1", 5, 0, at(2026, 3, 4, 4), at(2026, 3, 3, 5), at(2026, 3, 4, 5)},
        {"week from Sunday 17:00", "W1", 17, 0, t, at(2026, 3, 1, 17), at(2026, 3, 8, 17)},
        {"Sunday 16:59 is the week before", "W1", 17, 0, at(2026, 3, 1, 16, 59),
         at(2026, 2, 22, 17), at(2026, 3, 1, 17)},
        {"Sunday 17:00 opens the week", "W1", 17, 0, at(2026, 3, 1, 17), at(2026, 3, 1, 17),
         at(2026, 3, 8, 17)},
        {"week -7 is the same", "W1", -7, 0, t, at(2026, 3, 1, 17), at(2026, 3, 8, 17)},
        {"week from Monday 00:00", "W1", 0, 0, t, at(2026, 3, 2), at(2026, 3, 9)},
        {"week offset -1: Sunday's trading day", "W1", 17, -1, t, at(2026, 2, 28, 17),
         at(2026, 3, 7, 17)},
        {"week offset 6 is -1", "W1", 17, 6, t, at(2026, 2, 28, 17), at(2026, 3, 7, 17)},
        {"month", "M1", 17, 0, at(2026, 3, 15), at(2026, 2, 28, 17), at(2026, 3, 31, 17)},
        {"month, last evening belongs to the next", "M1", 17, 0, at(2026, 3, 31, 18),
         at(2026, 3, 31, 17), at(2026, 4, 30, 17)},
        {"calendar month", "M1", 0, 0, at(2026, 3, 15), at(2026, 3, 1), at(2026, 4, 1)},
        {"December", "M1", 0, 0, at(2026, 12, 31, 23), at(2026, 12, 1), at(2027, 1, 1)},
        {"leap February", "M1", 0, 0, at(2024, 2, 29, 12), at(2024, 2, 1), at(2024, 3, 1)},
        {"year", "Y1", 17, 0, at(2026, 6, 1), at(2025, 12, 31, 17), at(2026, 12, 31, 17)},
        {"tick", "t1", 17, 0, t, t, t},
    };
    for (const CandleCase& c : cases) {
        int unit = 0, count = 0;
        ASSERT_TRUE(CandlePeriod::parsePeriod(c.period, unit, count)) << c.what;
        double s = -1, e = -1;
        ASSERT_TRUE(CandlePeriod::getCandle(c.date, s, e, unit, count, c.dayOffset, c.weekOffset))
            << c.what;
        EXPECT_EQ(text(c.start), text(s)) << c.what;
        EXPECT_EQ(text(c.end), text(e)) << c.what;
    }
}

TEST(CandlePeriodGetCandle, RefusesWhatItCannotCut) {
    double s = 5, e = 5;
    EXPECT_FALSE(CandlePeriod::getCandle(0.0, s, e, CandlePeriod::UNIT_DAY, 1, -7, 0));
    EXPECT_EQ(0.0, s);
    EXPECT_EQ(0.0, e);
    EXPECT_FALSE(CandlePeriod::getCandle(1e300, s, e, CandlePeriod::UNIT_DAY, 1, -7, 0));
    EXPECT_FALSE(CandlePeriod::getCandle(at(2026, 1, 1), s, e, 9, 1, 0, 0));
    EXPECT_FALSE(CandlePeriod::getCandle(at(2026, 1, 1), s, e, CandlePeriod::UNIT_HOUR, 5, 0, 0));
    EXPECT_FALSE(CandlePeriod::getCandle(at(2026, 1, 1), s, e, CandlePeriod::UNIT_DAY, 2, 0, 0));
}

// Engine dates are wall-clock times, so the trading day starts at 17:00 New
// York time on both sides of a change: 22:00 UTC in winter, 21:00 UTC in
// summer. Ticks stamped in UTC and converted fall on the right side.
TEST(CandlePeriodGetCandle, TradingDayAcrossDaylightSavingChanges) {
    auto utcOf = [](double engine) {
        return DateUtil::DateConvertTz(engine, DateUtil::ZONE_ENGINE, DateUtil::ZONE_UTC);
    };
    auto engineOf = [](double utc) {
        return DateUtil::DateConvertTz(utc, DateUtil::ZONE_UTC, DateUtil::ZONE_ENGINE);
    };
    double s, e;
    // Spring 2026: clocks go forward on Sunday 8 March at 02:00.
    ASSERT_TRUE(CandlePeriod::getCandle(engineOf(at(2026, 3, 8, 12)), s, e,
                                        CandlePeriod::UNIT_DAY, 1, 17, 0));
    EXPECT_EQ(text(at(2026, 3, 7, 22)), text(utcOf(s)));   // began in winter time
    EXPECT_EQ(text(at(2026, 3, 8, 21)), text(utcOf(e)));   // ends in summer time: 23 hours
    // 21:30 UTC on that Sunday is 17:30 summer time: the next trading day.
    ASSERT_TRUE(CandlePeriod::getCandle(engineOf(at(2026, 3, 8, 21, 30)), s, e,
                                        CandlePeriod::UNIT_DAY, 1, 17, 0));
    EXPECT_EQ(text(at(2026, 3, 8, 17)), text(s));
    // The same UTC time a week before was 16:30 winter time: still the old day.
    ASSERT_TRUE(CandlePeriod::getCandle(engineOf(at(2026, 3, 1, 21, 30)), s, e,
                                        CandlePeriod::UNIT_DAY, 1, 17, 0));
    EXPECT_EQ(text(at(2026, 2, 28, 17)), text(s));
    // The week that opens on that Sunday opens at 21:00 UTC, the one before at 22:00.
    ASSERT_TRUE(CandlePeriod::getCandle(engineOf(at(2026, 3, 10, 12)), s, e,
                                        CandlePeriod::UNIT_WEEK, 1, -7, 0));
    EXPECT_EQ(text(at(2026, 3, 8, 21)), text(utcOf(s)));
    ASSERT_TRUE(CandlePeriod::getCandle(engineOf(at(2026, 3, 3, 12)), s, e,
                                        CandlePeriod::UNIT_WEEK, 1, -7, 0));
    EXPECT_EQ(text(at(2026, 3, 1, 22)), text(utcOf(s)));
    EXPECT_EQ(text(at(2026, 3, 8, 21)), text(utcOf(e)));   // a week one hour short
    // Autumn 2026: clocks go back on Sunday 1 November at 02:00; that trading
    // day (31 Oct 17:00 to 1 Nov 17:00) lasts 25 hours.
    ASSERT_TRUE(CandlePeriod::getCandle(engineOf(at(2026, 11, 1, 12)), s, e,
                                        CandlePeriod::UNIT_DAY, 1, 17, 0));
    EXPECT_EQ(text(at(2026, 10, 31, 21)), text(utcOf(s)));
    EXPECT_EQ(text(at(2026, 11, 1, 22)), text(utcOf(e)));
    // Hour candles are wall-clock hours: both 01:xx hours of that night share
    // the engine candle 01:00.
    ASSERT_TRUE(CandlePeriod::getCandle(engineOf(at(2026, 11, 1, 5, 30)), s, e,
                                        CandlePeriod::UNIT_HOUR, 1, 17, 0));
    EXPECT_EQ(text(at(2026, 11, 1, 1)), text(s));
    ASSERT_TRUE(CandlePeriod::getCandle(engineOf(at(2026, 11, 1, 6, 30)), s, e,
                                        CandlePeriod::UNIT_HOUR, 1, 17, 0));
    EXPECT_EQ(text(at(2026, 11, 1, 1)), text(s));
}

}  // namespace
