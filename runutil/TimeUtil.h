#pragma once
// The process clock, OLE dates and the date text.
// An OLE date counts days since 30 December 1899 as a double, the time of day in
// the fraction; OLE_UNIX_DIFF is 1 January 1970. Stateless and thread safe.
#include <cstdint>
#include <string>

class TimeUtil {
public:
    TimeUtil() = delete;

    static constexpr int DAY_SEC = 86400;
    static constexpr int64_t DAY_MSEC = int64_t(DAY_SEC) * 1000;
    static constexpr int OLE_UNIX_DIFF = 25569;

    // Microseconds since 1970 from the system clock.
    static uint64_t getTime();

    // 64-bit seconds so that dates after 2038 convert too.
    static double ctime2Ole(int64_t seconds);
    // Microseconds since 1970, to the nearest millisecond; 0 for dates below 1e-8
    // and for dates before 1970, which the unsigned result cannot hold.
    static uint64_t ole2Unix(double ole);
    static int64_t ole2ctime(double ole);
    static double unix2Ole(uint64_t micros);

    // Texts are "MM/DD/YYYY hh:mm:ss.mmm" in UTC.
    static void ctime2Str(int64_t seconds, std::string& out);
    static void unix2Str(uint64_t micros, std::string& out);
    // Empty text when the seconds are outside what the calendar conversion covers.
    static void formatDate(int64_t seconds, int millis, std::string& out);

    // "M/D/YYYY h:m:s" read as UTC, whatever the process time zone; 0 for "0" and
    // for any text without all six fields.
    static double parseDate(const std::string& text);
};
