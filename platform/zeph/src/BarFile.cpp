/*
 * Reads one instrument's minute-bar file: parseBar checks each line, dates must rise strictly, and
 * only bars starting inside the requested range are kept. Each kept bar stores its time as days
 * since 1899-12-30. BarList is the reference-counted result handed to callers, and it deletes
 * itself on its last release.
 */
#include "BarFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "TextFields.h"

namespace zeph {

namespace {

const size_t kFieldCount = 10;   // date, bid OHLC, ask OHLC, volume
const long long kMinuteMs = 60000;

bool validSide(double open, double high, double low, double close) {
    // Example: open 1.10, high 1.20, low 1.05, close 1.15 passes; a close of 1.25 fails because it
    // exceeds high.
    return low > 0 && high >= std::max(open, close) && low <= std::min(open, close);
}

bool parseBar(const std::vector<std::string>& f, long long& ms, ZephBar& bar, std::string& why) {
    if (f.size() != kFieldCount) {
        why = "expected 10 fields, found " + std::to_string(f.size());
        return false;
    }
    if (!text::parseDate(f[0], ms)) {
        why = "bad date '" + f[0] + "'";
        return false;
    }
    // Example: 60000 ms (00:01:00) passes, while 90000 ms (00:01:30) is rejected.
    if (ms % kMinuteMs != 0) {
        why = "date '" + f[0] + "' is not the start of a minute";
        return false;
    }
    // v[0..3] hold bid open, high, low and close, v[4..7] the same for ask, and v[8] the volume;
    // field i lands in v[i-1].
    double v[9];
    for (size_t i = 1; i < kFieldCount; ++i) {
        if (!text::parseDouble(f[i], v[i - 1])) {
            why = "bad number '" + f[i] + "' in field " + std::to_string(i + 1);
            return false;
        }
    }
    if (!validSide(v[0], v[1], v[2], v[3]) || !validSide(v[4], v[5], v[6], v[7])) {
        why = "prices are not a bar (need 0 < low <= open, close <= high)";
        return false;
    }
    if (v[8] < 0) {
        why = "negative volume";
        return false;
    }
    bar = ZephBar{text::unixMsToOle(ms), v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]};
    return true;
}

}  // namespace

long BarList::release() {
    long left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

bool readMinuteBars(const std::string& path, long long fromMs, long long toMs,
                    std::vector<ZephBar>& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read bar file " + path + ": " + std::strerror(errno);
        return false;
    }
    std::vector<ZephBar> bars;
    long long last = 0;
    bool any = false;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        text::stripCr(line);
        if (text::isBlankOrComment(line)) continue;
        long long ms = 0;
        ZephBar bar{};
        std::string why;
        if (parseBar(text::splitFields(line), ms, bar, why)) {
            // `any` spares the first bar this comparison; an equal date also fails, so each minute
            // appears at most once.
            if (any && ms <= last) why = "dates are not in ascending order";
        }
        if (!why.empty()) {
            error = "malformed bar file " + path + ":" + std::to_string(number) + ": " + why;
            return false;
        }
        any = true;
        last = ms;
        // The range is half-open: a bar starting exactly at toMs is left out.
        if (ms >= fromMs && ms < toMs) bars.push_back(bar);
    }
    if (in.bad()) {
        error = "cannot read bar file " + path;
        return false;
    }
    out.swap(bars);
    return true;
}

}  // namespace zeph
