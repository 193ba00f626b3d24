#pragma once
// Dates for the time and storage tests: an OLE date from calendar fields and
// its text, so a failing comparison shows the dates themselves.

#include <cstdio>
#include <string>

#include "orvane3/DateUtil.h"

namespace orvane3 {
namespace testing {

inline double at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return DateUtil::fromFields(y, mo, d, h, mi, s, ms);
}

inline std::string text(double date) {
    int y, mo, d, h, mi, s, ms, wd;
    DateUtil::toFields(date, y, mo, d, h, mi, s, ms, wd);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, mo, d, h, mi, s, ms);
    return buf;
}

}  // namespace testing
}  // namespace orvane3
