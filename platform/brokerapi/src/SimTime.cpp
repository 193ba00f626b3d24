/*
 * Converts between Unix-epoch milliseconds and civil dates, and between milliseconds and day-count
 * doubles with a fixed offset. parseTime and formatTime handle text, floorDiv keeps negative times
 * on the right day, and weekday, monthStart and nextMonthStart work on whole UTC days.
 * newYorkOffset picks a UTC offset of -4 or -5 hours from daylight-saving rules that depend on the
 * year.
 */
#include "SimTime.h"

#include <cmath>
#include <cstdio>

namespace brokersim {
namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Counts years from March, so February comes last in the year. For example, daysFromCivil(1970,
  // 1, 1) counts as year 1969 and returns 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp + (mp < 10 ? 3 : -9);
  y += m <= 2;
}

// Rounds toward negative infinity. For example, floorDiv(-1, kMsPerDay) is -1, so formatTime(-1)
// gives 1969-12-31 23:59:59.999.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

// For example, toOle(0) is 25569.0, and half a day later it is 25569.5. fromOle reverses this,
// rounding to the nearest millisecond.
double toOle(TimeMs t) { return static_cast<double>(t) / kMsPerDay + 25569.0; }

TimeMs fromOle(double ole) { return static_cast<TimeMs>(std::llround((ole - 25569.0) * kMsPerDay)); }

bool parseTime(const std::string& text, TimeMs& out) {
  int y, mo, d, h = 0, mi = 0, s = 0, ms = 0, n = 0;
  char sep = ' ';
  int got = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &y, &mo, &d, &sep, &h, &mi, &s, &n);
  // With only a date, %n is never reached, so the text is scanned again to check that the whole
  // string was consumed.
  if (got == 3) {
    n = 0;
    std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &n);
    if (static_cast<size_t>(n) != text.size()) return false;
  } else if (got != 7 || (sep != ' ' && sep != 'T')) {
    return false;
  } else if (static_cast<size_t>(n) != text.size()) {
    int frac = 0;
    if (text[n] != '.' || std::sscanf(text.c_str() + n + 1, "%3d%n", &ms, &frac) != 1 ||
        static_cast<size_t>(n + 1 + frac) != text.size())
      return false;
    // Scales the fraction to milliseconds. For example, ".5" reads ms = 5 with frac = 1, and two
    // multiplications give 500.
    for (int i = frac; i < 3; ++i) ms *= 10;
  }
  // Each field is checked only against its own fixed range.
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return false;
  out = daysFromCivil(y, mo, d) * kMsPerDay + ((h * 60 + mi) * 60 + s) * 1000LL + ms;
  return true;
}

std::string formatTime(TimeMs t) {
  int64_t days = floorDiv(t, kMsPerDay), rest = t - days * kMsPerDay, y;
  unsigned m, d;
  civilFromDays(days, y, m, d);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02lld:%02lld:%02lld.%03lld", static_cast<long long>(y), m, d,
                static_cast<long long>(rest / 3600000), static_cast<long long>(rest / 60000 % 60),
                static_cast<long long>(rest / 1000 % 60), static_cast<long long>(rest % 1000));
  return buf;
}

// Day 0 gives 4. As the lambda in newYorkOffset shows, 0 is Sunday, and the double modulo keeps
// negative days in 0 to 6.
int weekday(TimeMs t) { return static_cast<int>(((floorDiv(t, kMsPerDay) + 4) % 7 + 7) % 7); }

TimeMs monthStart(TimeMs t) {
  int64_t y;
  unsigned m, d;
  civilFromDays(floorDiv(t, kMsPerDay), y, m, d);
  return daysFromCivil(y, m, 1) * kMsPerDay;
}

TimeMs nextMonthStart(TimeMs t) {
  int64_t y;
  unsigned m, d;
  civilFromDays(floorDiv(t, kMsPerDay), y, m, d);
  return m == 12 ? daysFromCivil(y + 1, 1, 1) * kMsPerDay : daysFromCivil(y, m + 1, 1) * kMsPerDay;
}

TimeMs newYorkOffset(TimeMs t) {
  constexpr TimeMs kHour = 3600000;
  int64_t y;
  unsigned m, d;
  civilFromDays(floorDiv(t, kMsPerDay), y, m, d);
  // The day of month of the n-th Sunday (n = 0: the last) of a month.
  auto sunday = [y](unsigned month, int n) {
    if (n > 0) {
      const int64_t first = daysFromCivil(y, month, 1);
      const int64_t wd = ((first + 4) % 7 + 7) % 7;  // 0 Sunday
      // For example, if the first of the month falls on a Wednesday (wd = 3), the first Sunday is
      // day 5 and the second is day 12.
      return static_cast<int64_t>((7 - wd) % 7 + 1 + 7 * (n - 1));
    }
    const unsigned lastDay = month == 10 ? 31 : 30;
    const int64_t last = daysFromCivil(y, month, lastDay);
    return static_cast<int64_t>(lastDay) - ((last + 4) % 7 + 7) % 7;
  };
  int64_t beginDay, endDay;
  unsigned beginMonth, endMonth;
  // From 2007 daylight time runs from the second Sunday of March to the first Sunday of November,
  // and before that from the first Sunday of April to the last Sunday of October. The year comes
  // from the UTC date.
  if (y >= 2007) {
    beginMonth = 3, beginDay = sunday(3, 2), endMonth = 11, endDay = sunday(11, 1);
  } else {
    beginMonth = 4, beginDay = sunday(4, 1), endMonth = 10, endDay = sunday(10, 0);
  }
  // 02:00 standard time is 07:00 UTC; 02:00 daylight time is 06:00 UTC.
  const TimeMs begin = daysFromCivil(y, beginMonth, static_cast<unsigned>(beginDay)) * kMsPerDay + 7 * kHour;
  const TimeMs end = daysFromCivil(y, endMonth, static_cast<unsigned>(endDay)) * kMsPerDay + 6 * kHour;
  return t >= begin && t < end ? -4 * kHour : -5 * kHour;
}

}  // namespace brokersim
