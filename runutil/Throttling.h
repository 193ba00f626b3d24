#pragma once
// Per-second and per-minute rate limiter. A value object embedded in its owner;
// it takes no lock, so concurrent callers may count a call twice or lose one.
#include <cstdint>
#include <string>

class Throttling {
public:
    // Refusal codes: the first refused call of a window, then every further one.
    static constexpr int HIT_SEC_LIMIT = 1;
    static constexpr int EXC_SEC_LIMIT = 2;
    static constexpr int HIT_MIN_LIMIT = 61;
    static constexpr int EXC_MIN_LIMIT = 62;

    // 0 means unlimited, the state at creation.
    void setLimitSec(int limit) { limitSec_ = limit; }
    void setLimitMin(int limit) { limitMin_ = limit; }

    // True when the call may go ahead; otherwise false with one of the codes above.
    bool throttle(int& code);
    // "calls(limit) / calls(limit)" for the current second and minute.
    void getStatus(std::string& out) const;

    // Test hook: throttle as if the clock read `nowSec` seconds since 1970.
    bool throttleAtForTesting(int32_t nowSec, int& code) { return throttleAt(nowSec, code); }

private:
    bool throttleAt(int32_t nowSec, int& code);
    static bool checkThrottle(int32_t now, int32_t& window, int32_t& count, int32_t limit, int hitCode,
                              int excCode, int& code);

    int32_t curSec_ = 0;
    int32_t secCount_ = 0;
    int32_t limitSec_ = 0;
    int32_t curMin_ = 0;  // seconds since 1970 divided by 60
    int32_t minCount_ = 0;
    int32_t limitMin_ = 0;
};
