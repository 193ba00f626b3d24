#pragma once
#include <cstdint>
#include <string>

namespace brokersim {

// Simulated time is kept as milliseconds since 1970-01-01 UTC; the API speaks OLE dates.
using TimeMs = int64_t;
constexpr TimeMs kMsPerDay = 86400000;

double toOle(TimeMs t);
TimeMs fromOle(double ole);
// "YYYY-MM-DD HH:MM:SS[.mmm]" or "YYYY-MM-DDTHH:MM:SS[.mmm]", UTC.
bool parseTime(const std::string& text, TimeMs& out);
std::string formatTime(TimeMs t);
// 0 Sunday .. 6 Saturday
int weekday(TimeMs t);
// Start of the calendar month containing t, and of the next one.
TimeMs monthStart(TimeMs t);
TimeMs nextMonthStart(TimeMs t);
// Offset of New York time from UTC at the instant t: -5 h, or -4 h while daylight saving is in
// force (second Sunday of March to first Sunday of November since 2007, first Sunday of April to
// last Sunday of October before; the change at 02:00 local time).
TimeMs newYorkOffset(TimeMs t);

}  // namespace brokersim
