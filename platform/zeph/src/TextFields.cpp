/*
 * Low-level parsing for the archive's text files: splitting lines into fields, strict integer and
 * floating-point reads, and UTC dates. A date is read from a calendar string or from a day count
 * since 1899-12-30, and is converted to and from milliseconds since 1970.
 */
#include "TextFields.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace zeph {
namespace text {

namespace {

const long long kDayMs = 86400000LL;
const double kOleUnixEpoch = 25569.0;   // 1970-01-01 as days since 1899-12-30

std::string trim(const std::string& s) {
    // Only blanks and tabs are trimmed, and an all-blank field becomes empty.
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Days since 1970-01-01 of a proleptic Gregorian date.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // Counts years from March, so the leap day falls at a year's end. Example: 1970-01-01 gives y
    // 1969, era 4, yoe 369, doy 306, doe 135080, and 4*146097+135080-719468 = 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

// Exactly `width` digits at s[pos].
bool digits(const std::string& s, size_t pos, size_t width, int& out) {
    // Fails when the string is too short instead of reading past its end.
    if (pos + width > s.size()) return false;
    int v = 0;
    for (size_t i = pos; i < pos + width; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    out = v;
    return true;
}

bool parseCalendar(const std::string& s, long long& unixMs) {
    // YYYY-MM-DD?HH:MM[:SS][Z]
    int y, mo, d, h, mi, sec = 0;
    // The length check comes right after the year, so s[4] to s[15] exist before they are read.
    if (!digits(s, 0, 4, y) || s.size() < 16 || s[4] != '-' || !digits(s, 5, 2, mo) ||
        s[7] != '-' || !digits(s, 8, 2, d) || (s[10] != ' ' && s[10] != 'T') ||
        !digits(s, 11, 2, h) || s[13] != ':' || !digits(s, 14, 2, mi))
        return false;
    size_t pos = 16;
    if (pos < s.size() && s[pos] == ':') {
        if (!digits(s, pos + 1, 2, sec)) return false;
        pos += 3;
    }
    // Example: "2020-01-02T03:04Z" reaches pos 16, takes the Z and is accepted; "2020-01-02
    // 03:04:05x" stops at pos 19 and fails.
    if (pos < s.size() && s[pos] == 'Z') ++pos;
    if (pos != s.size()) return false;
    // The month is checked before daysInMonth uses it as an index.
    if (y < 1900 || mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo) || h > 23 || mi > 59 ||
        sec > 59)
        return false;
    unixMs = (daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400LL +
              h * 3600LL + mi * 60LL + sec) * 1000LL;
    return true;
}

}  // namespace

std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t comma = line.find(',', start);
        // An empty line yields one empty field and a trailing comma an empty last field, so field
        // counts stay exact: "a,,b" gives three.
        out.push_back(trim(line.substr(start, comma == std::string::npos ? std::string::npos
                                                                           : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

bool isBlankOrComment(const std::string& line) {
    size_t b = line.find_first_not_of(" \t");
    return b == std::string::npos || line[b] == '#';
}

void stripCr(std::string& line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
}

bool parseInt(const std::string& s, long& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    // strtol sets ERANGE for a value outside long, and *end not at the terminator means trailing
    // characters, such as "12x".
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

bool parseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // Rejects inf and nan, which strtod would otherwise accept.
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool parseDate(const std::string& s, long long& unixMs) {
    // A '-' as fifth character marks a calendar date; anything else must be a day count.
    if (s.size() >= 5 && s[4] == '-') return parseCalendar(s, unixMs);
    double ole = 0;
    // 1900-01-01 .. 9999-12-31 as days since 1899-12-30
    if (!parseDouble(s, ole) || ole < 2.0 || ole >= 2958466.0) return false;
    unixMs = oleToUnixMs(ole);
    return true;
}

long long oleToUnixMs(double ole) {
    // Far outside the calendar (or not a number): pinned so that rounding
    // cannot overflow; such dates only bound ranges.
    if (!(ole > -1e7)) ole = -1e7;
    if (ole > 1e7) ole = 1e7;
    // Example: 25570.5 days lies 1.5 days after 1970, which gives 129600000 ms.
    return std::llround((ole - kOleUnixEpoch) * static_cast<double>(kDayMs));
}

double unixMsToOle(long long ms) {
    return kOleUnixEpoch + static_cast<double>(ms) / static_cast<double>(kDayMs);
}

}  // namespace text
}  // namespace zeph
