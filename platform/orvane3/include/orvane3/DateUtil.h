#pragma once
// Dates and time zones of the engine. Every date is an OLE date: days since
// 1899-12-30 00:00 as a double, the fraction being the time of day
// (25569.0 is 1970-01-01 00:00). Dates before 1899-12-31 (below 1.0) and
// after 9999-12-31 are not converted: DateConvertTz answers them unchanged.
//
// Zone values understood by DateConvertTz:
//   -1  ZONE_NONE    no zone: the date is answered unchanged (also for any
//                    value not listed here);
//    0  ZONE_LOCAL   the process's local time (TZ environment / system zone);
//    1  ZONE_ENGINE  the engine's zone, in which every engine date is given:
//                    US Eastern time, UTC-5, UTC-4 while daylight saving is in
//                    force (second Sunday of March 02:00 to first Sunday of
//                    November 02:00 since 2007; first Sunday of April to last
//                    Sunday of October before);
//    2  ZONE_UTC     UTC, in which the broker gives its dates.
// Engine-zone dates are wall-clock times. The hour skipped in spring is read
// as the hour after it (02:30 becomes 03:30 daylight time); the hour repeated
// in autumn is read as its first, daylight-time occurrence.
//
// All operations are safe from any thread.

namespace orvane3 {

class DateUtil {
public:
    enum Zone { ZONE_NONE = -1, ZONE_LOCAL = 0, ZONE_ENGINE = 1, ZONE_UTC = 2 };

    // The current time in the engine zone, to the millisecond.
    static double Now();
    // `date` read in zone `from`, answered in zone `to`.
    static double DateConvertTz(double date, int from, int to);

    // OLE date <-> milliseconds since 1970 (no zone involved), and calendar
    // fields <-> OLE date; for the engine's own code and for tests.
    static double fromUnixMs(long long ms);
    static long long toUnixMs(double date);
    static double fromFields(int year, int month, int day, int hour = 0, int minute = 0,
                             int second = 0, int millisecond = 0);
    // month 1-12, day 1-31, weekday 0 = Sunday.
    static void toFields(double date, int& year, int& month, int& day, int& hour,
                         int& minute, int& second, int& millisecond, int& weekday);
};

}  // namespace orvane3
