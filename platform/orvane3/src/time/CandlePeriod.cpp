/*
 * Parses period codes such as "m5" or "H1" into a unit and a count. Finds the start and end of the
 * candle of that unit and count containing a date, in DateUtil's day-based date form. Hour, day,
 * week, month and year candles are laid out from the trading day, which is shifted from midnight
 * by tradingDayOffset hours. Minute candles align to multiples of their length.
 */
#include "orvane3/CandlePeriod.h"

#include <cctype>

#include "orvane3/DateUtil.h"
#include "time/Civil.h"

namespace orvane3 {

namespace {

const long long kMinuteMs = 60LL * 1000;
const long long kHourMs = 60 * kMinuteMs;
const long long kDayMs = 24 * kHourMs;

// Counts must split the larger unit evenly: minutes 1, 2, 3, 4, 5, 6, 10, 12, 15, 20 or 30, and
// hours 1, 2, 3, 4, 6 or 8. Every other unit takes only 1.
bool validCount(int unit, int count) {
    switch (unit) {
    case CandlePeriod::UNIT_MINUTE:
        return count >= 1 && count <= 30 && 60 % count == 0;
    case CandlePeriod::UNIT_HOUR:
        return count >= 1 && count <= 8 && 24 % count == 0;
    case CandlePeriod::UNIT_TICK:
    case CandlePeriod::UNIT_DAY:
    case CandlePeriod::UNIT_WEEK:
    case CandlePeriod::UNIT_MONTH:
    case CandlePeriod::UNIT_YEAR:
        return count == 1;
    default:
        return false;
    }
}

// Lowercase m is minute and uppercase M is month; the other letters take either case.
int unitOf(char letter) {
    switch (letter) {
    case 't': case 'T': return CandlePeriod::UNIT_TICK;
    case 'm': return CandlePeriod::UNIT_MINUTE;
    case 'h': case 'H': return CandlePeriod::UNIT_HOUR;
    case 'd': case 'D': return CandlePeriod::UNIT_DAY;
    case 'w': case 'W': return CandlePeriod::UNIT_WEEK;
    case 'M': return CandlePeriod::UNIT_MONTH;
    case 'y': case 'Y': return CandlePeriod::UNIT_YEAR;
    default: return -1;
    }
}

}  // namespace

// Needs a unit letter and at least one digit, and leading zeros are allowed ("m05" is 5 minutes).
// The n > 1000 check stops a long digit string before n can overflow. unit and count change only
// on success.
bool CandlePeriod::parsePeriod(const char* period, int& unit, int& count) {
    if (!period || !period[0]) return false;
    int u = unitOf(period[0]);
    if (u < 0 || !period[1]) return false;
    int n = 0;
    for (const char* p = period + 1; *p; ++p) {
        if (!std::isdigit(static_cast<unsigned char>(*p)) || n > 1000) return false;
        n = n * 10 + (*p - '0');
    }
    if (!validCount(u, n)) return false;
    unit = u;
    count = n;
    return true;
}

bool CandlePeriod::getCandle(double date, double& start, double& end, int unit, int count,
                             int tradingDayOffset, int tradingWeekOffset) {
    start = end = 0;
    // The negated comparisons also reject NaN. The accepted range is the one
    // DateUtil::DateConvertTz accepts.
    if (!(date >= 1.0) || !(date < 2958466.0) || !validCount(unit, count)) return false;
    if (unit == UNIT_TICK) {
        start = end = date;
        return true;
    }
    long long t = DateUtil::toUnixMs(date);
    // Folds the offset into -12..11 hours. Both -7 and 17 give -7, so the trading day starts at
    // 17:00 of the previous calendar day.
    int h = ((tradingDayOffset % 24) + 24) % 24;
    if (h >= 12) h -= 24;
    const long long offset = h * kHourMs;
    const long long day = civil::floorDiv(t - offset, kDayMs);   // the trading day
    const long long dayStart = day * kDayMs + offset;
    long long s = 0, e = 0;
    switch (unit) {
    case UNIT_MINUTE: {
        long long step = count * kMinuteMs;
        s = civil::floorDiv(t, step) * step;
        e = s + step;
        break;
    }
    case UNIT_HOUR: {
        long long step = count * kHourMs;
        // Counted from the trading-day start. With offset -7 and count 8, candles run 17:00-01:00,
        // 01:00-09:00 and 09:00-17:00.
        s = dayStart + civil::floorDiv(t - dayStart, step) * step;
        e = s + step;
        break;
    }
    case UNIT_DAY:
        s = dayStart;
        e = s + kDayMs;
        break;
    case UNIT_WEEK: {
        // Weekday 0 is Sunday, so offset 0 starts weeks on Monday. For a Wednesday trading day,
        // back is 2.
        int first = ((1 + tradingWeekOffset) % 7 + 7) % 7;   // Monday + offset
        long long back = (civil::weekday(day) - first + 7) % 7;
        s = (day - back) * kDayMs + offset;
        e = s + 7 * kDayMs;
        break;
    }
    case UNIT_MONTH:
    case UNIT_YEAR: {
        int y, m, d;
        // Month and year come from the trading day's calendar date, and their boundaries are
        // shifted by the same offset.
        civil::fromDays(day, y, m, d);
        if (unit == UNIT_YEAR) {
            s = civil::toDays(y, 1, 1) * kDayMs + offset;
            e = civil::toDays(y + 1, 1, 1) * kDayMs + offset;
        } else {
            s = civil::toDays(y, m, 1) * kDayMs + offset;
            e = (m == 12 ? civil::toDays(y + 1, 1, 1) : civil::toDays(y, m + 1, 1)) * kDayMs +
                offset;
        }
        break;
    }
    default:
        return false;
    }
    start = DateUtil::fromUnixMs(s);
    end = DateUtil::fromUnixMs(e);
    return true;
}

}  // namespace orvane3
