#include "orvane3/DateUtil.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "time/Civil.h"

namespace orvane3 {

namespace {

const long long kHourMs = 3600LL * 1000;
const long long kDayMs = 24 * kHourMs;
const double kLastDate = 2958466.0;   // 10000-01-01: beyond it dates are not calendar dates

// Start and end (days since 1970) of daylight time in the engine zone.
void dstDays(int year, long long& startDay, long long& endDay) {
    if (year >= 2007) {
        startDay = civil::nthWeekday(year, 3, 0, 2);   // second Sunday of March
        endDay = civil::nthWeekday(year, 11, 0, 1);    // first Sunday of November
    } else {
        startDay = civil::nthWeekday(year, 4, 0, 1);   // first Sunday of April
        endDay = civil::lastWeekday(year, 10, 0);      // last Sunday of October
    }
}

// Engine zone: UTC-5, daylight UTC-4; changes at 02:00 wall-clock time.
long long engineToUtc(long long wall) {
    long long startDay, endDay;
    dstDays(civil::yearOf(civil::floorDiv(wall, kDayMs)), startDay, endDay);
    // The skipped hour [02:00, 03:00) counts as standard time, the repeated
    // hour [01:00, 02:00) as daylight time.
    bool dst = wall >= startDay * kDayMs + 3 * kHourMs && wall < endDay * kDayMs + 2 * kHourMs;
    return wall + (dst ? 4 : 5) * kHourMs;
}

long long utcToEngine(long long utc) {
    long long standard = utc - 5 * kHourMs;
    long long startDay, endDay;
    dstDays(civil::yearOf(civil::floorDiv(standard, kDayMs)), startDay, endDay);
    // 02:00 standard time on the start day is 07:00 UTC; 02:00 daylight time
    // on the end day is 06:00 UTC.
    bool dst = utc >= startDay * kDayMs + 7 * kHourMs && utc < endDay * kDayMs + 6 * kHourMs;
    return utc - (dst ? 4 : 5) * kHourMs;
}

long long localToUtc(long long wall) {
    long long secs = civil::floorDiv(wall, 1000);
    long long ms = wall - secs * 1000;
    long long day = civil::floorDiv(secs, 86400);
    long long rest = secs - day * 86400;
    int y, m, d;
    civil::fromDays(day, y, m, d);
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = m - 1;
    tm.tm_mday = d;
    tm.tm_hour = static_cast<int>(rest / 3600);
    tm.tm_min = static_cast<int>(rest / 60 % 60);
    tm.tm_sec = static_cast<int>(rest % 60);
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    return static_cast<long long>(t) * 1000 + ms;
}

long long utcToLocal(long long utc) {
    long long secs = civil::floorDiv(utc, 1000);
    long long ms = utc - secs * 1000;
    std::time_t t = static_cast<std::time_t>(secs);
    std::tm tm{};
    localtime_r(&t, &tm);
    long long day = civil::toDays(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return (day * 86400 + tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec) * 1000 + ms;
}

bool knownZone(int zone) {
    return zone == DateUtil::ZONE_LOCAL || zone == DateUtil::ZONE_ENGINE ||
           zone == DateUtil::ZONE_UTC;
}

}  // namespace

double DateUtil::fromUnixMs(long long ms) {
    return 25569.0 + static_cast<double>(ms) / static_cast<double>(kDayMs);
}

long long DateUtil::toUnixMs(double date) {
    return std::llround((date - 25569.0) * static_cast<double>(kDayMs));
}

double DateUtil::fromFields(int year, int month, int day, int hour, int minute, int second,
                            int millisecond) {
    long long days = civil::toDays(year, month, day);
    return fromUnixMs(days * kDayMs + hour * kHourMs + minute * 60000LL + second * 1000LL +
                      millisecond);
}

void DateUtil::toFields(double date, int& year, int& month, int& day, int& hour, int& minute,
                        int& second, int& millisecond, int& weekday) {
    long long ms = toUnixMs(date);
    long long days = civil::floorDiv(ms, kDayMs);
    long long rest = ms - days * kDayMs;
    civil::fromDays(days, year, month, day);
    hour = static_cast<int>(rest / kHourMs);
    minute = static_cast<int>(rest / 60000 % 60);
    second = static_cast<int>(rest / 1000 % 60);
    millisecond = static_cast<int>(rest % 1000);
    weekday = civil::weekday(days);
}

double DateUtil::Now() {
    using namespace std::chrono;
    long long utc = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return fromUnixMs(utcToEngine(utc));
}

double DateUtil::DateConvertTz(double date, int from, int to) {
    // Dates below 1.0 mean "no date" to most callers; they stay as they are.
    if (from == to || !knownZone(from) || !knownZone(to) || !(date >= 1.0) || !(date < kLastDate))
        return date;
    long long ms = toUnixMs(date);
    long long utc = from == ZONE_UTC ? ms : from == ZONE_ENGINE ? engineToUtc(ms) : localToUtc(ms);
    long long out = to == ZONE_UTC ? utc : to == ZONE_ENGINE ? utcToEngine(utc) : utcToLocal(utc);
    return fromUnixMs(out);
}

}  // namespace orvane3
