#include "runutil/TimeUtil.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

constexpr int TimeUtil::DAY_SEC;
constexpr int64_t TimeUtil::DAY_MSEC;
constexpr int TimeUtil::OLE_UNIX_DIFF;

uint64_t TimeUtil::getTime() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(since).count());
}

double TimeUtil::ctime2Ole(int64_t seconds) {
    return double(seconds / DAY_SEC + OLE_UNIX_DIFF) + double(seconds % DAY_SEC) / DAY_SEC;
}

uint64_t TimeUtil::ole2Unix(double ole) {
    if (!(ole >= 1e-8)) return 0;  // also NaN
    double days = std::floor(ole);
    if (days < OLE_UNIX_DIFF) return 0;
    // Rounded, not truncated: the fraction of a whole second is often stored a hair
    // below it, and truncation would turn 12:00:01 into 12:00:00.999.
    long long millis = std::llround((ole - days) * double(DAY_MSEC));
    int64_t total = (static_cast<int64_t>(days) - OLE_UNIX_DIFF) * DAY_MSEC + millis;
    return static_cast<uint64_t>(total) * 1000;
}

int64_t TimeUtil::ole2ctime(double ole) { return static_cast<int64_t>(ole2Unix(ole) / 1000000); }

double TimeUtil::unix2Ole(uint64_t micros) {
    uint64_t m = micros / 1000;
    return double(m / DAY_MSEC) + OLE_UNIX_DIFF + double(m % DAY_MSEC) / double(DAY_MSEC);
}

void TimeUtil::ctime2Str(int64_t seconds, std::string& out) { formatDate(seconds, 0, out); }

void TimeUtil::unix2Str(uint64_t micros, std::string& out) {
    formatDate(static_cast<int64_t>(micros / 1000000), static_cast<int>((micros / 1000) % 1000), out);
}

void TimeUtil::formatDate(int64_t seconds, int millis, std::string& out) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (!gmtime_r(&t, &tm)) {
        out.clear();
        return;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d.%03d", tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    out = buf;
}

double TimeUtil::parseDate(const std::string& text) {
    if (text == "0") return 0;
    int month = 0, day = 0, year = 0, hours = 0, minutes = 0, seconds = 0;
    if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d", &month, &day, &year, &hours, &minutes, &seconds) < 6)
        return 0;
    std::tm tm{};
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_year = year - 1900;
    tm.tm_hour = hours;
    tm.tm_min = minutes;
    tm.tm_sec = seconds;
    // timegm reads the fields as UTC directly: converting as local time and then
    // correcting by the zone offset would be an hour off whenever summer time applies.
    // Out-of-range fields roll over (13/1/2020 is 1/1/2021), as the calendar functions do.
    std::time_t t = timegm(&tm);
    return ctime2Ole(static_cast<int64_t>(t));
}
