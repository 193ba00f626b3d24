/*
 * Proleptic Gregorian calendar arithmetic on whole days counted from the Unix epoch. It converts
 * date fields to days and back, finds the weekday, and finds the n-th or last given weekday of a
 * month. floorDiv supplies the flooring division the other functions need for negative values.
 */
#include "time/Civil.h"

namespace orvane3 {
namespace civil {

// Rounds toward minus infinity: floorDiv(-1, 7) is -1, where -1 / 7 is 0.
long long floorDiv(long long a, long long b) {
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Era-based conversion: 400-year eras of 146097 days starting on 1 March.
long long toDays(int year, int month, int day) {
    // Years start on 1 March so the leap day ends the year. For toDays(1970, 1, 1): y = 1969, era
    // 4, yoe 369, mp 10, doy 306 and doe 135080. Then 4 * 146097 + 135080 = 719468, and
    // subtracting 719468 gives 0.
    long long y = year - (month <= 2 ? 1 : 0);
    long long era = floorDiv(y, 400);
    long long yoe = y - era * 400;
    long long mp = (month + 9) % 12;
    long long doy = (153 * mp + 2) / 5 + day - 1;
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void fromDays(long long days, int& year, int& month, int& day) {
    long long z = days + 719468;
    long long era = floorDiv(z, 146097);
    long long doe = z - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

int yearOf(long long days) {
    int y, m, d;
    fromDays(days, y, m, d);
    return y;
}

int weekday(long long days) {
    long long w = (days + 4) % 7;   // 1970-01-01 was a Thursday
    return static_cast<int>(w < 0 ? w + 7 : w);
}

long long nthWeekday(int year, int month, int wd, int n) {
    long long first = toDays(year, month, 1);
    // Counts the days forward from the 1st to the first wanted weekday.
    int shift = (wd - weekday(first) + 7) % 7;
    return first + shift + 7 * (n - 1);
}

long long lastWeekday(int year, int month, int wd) {
    long long next = month == 12 ? toDays(year + 1, 1, 1) : toDays(year, month + 1, 1);
    long long last = next - 1;
    int back = (weekday(last) - wd + 7) % 7;
    return last - back;
}

}  // namespace civil
}  // namespace orvane3
