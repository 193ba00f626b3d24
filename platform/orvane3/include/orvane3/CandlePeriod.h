#pragma once
// Timeframes and candles.
//
// A timeframe text is a unit letter and a count: "t1" (ticks), "m1".."m30"
// (minutes: 1, 2, 3, 4, 5, 6, 10, 12, 15, 20, 30), "H1".."H8" (hours: 1, 2, 3,
// 4, 6, 8), "D1", "W1", "M1" (month), "Y1". The counts divide their parent unit
// so that candles never straddle an hour or a trading day. "m" is minutes and
// "M" months; the other letters may be given in either case.
//
// Candles are cut in the zone the dates are given in (the engine zone for
// engine dates), on wall-clock time, so a daily boundary stays at the same
// hour of the day across a daylight-saving change.
//
// Trading day: the day offset h (hours) is taken modulo 24 and brought into
// -12..11; trading day D then runs from D 00:00 + h to D+1 00:00 + h. Offsets
// 17 and -7 therefore mean the same: trading day D begins at 17:00 of the
// calendar day before D. Minute candles are aligned to the hour, hour candles
// to the start of the trading day, daily candles are trading days.
// Trading week: it begins with the trading day of Monday; the week offset w
// (days, taken modulo 7) moves that to Monday + w (w = -1: Sunday). With the
// offsets 17/-7 and 0 the week begins on Sunday 17:00.
// Month and year candles begin with the trading day of the 1st of the month,
// of January 1st.
// A candle is named by its start; `end` is the start of the next candle.

namespace orvane3 {

class CandlePeriod {
public:
    enum Unit {
        UNIT_TICK = 0,
        UNIT_MINUTE = 1,
        UNIT_HOUR = 2,
        UNIT_DAY = 3,
        UNIT_WEEK = 4,
        UNIT_MONTH = 5,
        UNIT_YEAR = 6,
    };

    // false (unit and count untouched) for a null, empty or unknown text.
    static bool parsePeriod(const char* period, int& unit, int& count);

    // The candle [start, end) that contains `date`. A tick "candle" is the
    // date itself (start = end = date). false with start = end = 0 for a date
    // below 1.0 or after 9999, or an invalid unit or count.
    static bool getCandle(double date, double& start, double& end, int unit, int count,
                          int tradingDayOffset, int tradingWeekOffset);
};

}  // namespace orvane3
