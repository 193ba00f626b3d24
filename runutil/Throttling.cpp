/*
 * Enforces two fixed windows, each calendar second and each minute of Unix time, by keeping a
 * window marker and a call count for each. throttle reads the clock and hands the seconds to
 * throttleAt, which checks the second window before the minute one. The constexpr lines give the
 * in-class constants out-of-line definitions.
 */
#include "runutil/Throttling.h"

#include <ctime>

constexpr int Throttling::HIT_SEC_LIMIT;
constexpr int Throttling::EXC_SEC_LIMIT;
constexpr int Throttling::HIT_MIN_LIMIT;
constexpr int Throttling::EXC_MIN_LIMIT;

bool Throttling::throttle(int& code) { return throttleAt(static_cast<int32_t>(std::time(nullptr)), code); }

bool Throttling::throttleAt(int32_t nowSec, int& code) {
    // A call refused per second is not counted in the minute.
    if (!checkThrottle(nowSec, curSec_, secCount_, limitSec_, HIT_SEC_LIMIT, EXC_SEC_LIMIT, code)) return false;
    return checkThrottle(nowSec / 60, curMin_, minCount_, limitMin_, HIT_MIN_LIMIT, EXC_MIN_LIMIT, code);
}

bool Throttling::checkThrottle(int32_t now, int32_t& window, int32_t& count, int32_t limit, int hitCode,
                               int excCode, int& code) {
    // A zero limit passes without touching the window or the count.
    if (limit == 0) return true;
    if (now != window) {
        window = now;
        count = 1;
        return true;
    }
    int32_t before = count;
    if (count < INT32_MAX) ++count;  // a flood of refused calls must not wrap the counter
    if (before < limit) return true;
    // With limit 3, calls one to three pass, the fourth (before == 3) gets hitCode and every later
    // call in the window gets excCode.
    code = before == limit ? hitCode : excCode;
    return false;
}

void Throttling::getStatus(std::string& out) const {
    out = std::to_string(secCount_) + "(" + std::to_string(limitSec_) + ") / " + std::to_string(minCount_) + "(" +
          std::to_string(limitMin_) + ")";
}
