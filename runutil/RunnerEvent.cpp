/*
 * Implements a latched auto-reset event with one flag, one mutex and one condition variable:
 * notify sets the flag, and a successful wait clears it.
 */
#include "runutil/RunnerEvent.h"

#include <chrono>

void RunnerEvent::notify() {
    std::lock_guard<std::mutex> g(mu_);
    signalled_ = true;
    cv_.notify_one();
}

bool RunnerEvent::wait(int timeoutMs) {
    std::unique_lock<std::mutex> l(mu_);
    // Zero and negative values both mean no limit.
    if (timeoutMs <= 0) {
        cv_.wait(l, [this] { return signalled_; });
    } else if (!cv_.wait_for(l, std::chrono::milliseconds(timeoutMs), [this] { return signalled_; })) {
        return false;
    }
    signalled_ = false;
    return true;
}

bool RunnerEvent::waitFor(int timeoutMs, const std::function<bool()>& ready) {
    if (timeoutMs <= 0) {
        while (!ready()) wait(0);
        return true;
    }
    // A single fixed deadline keeps early wakes from extending the total wait; with 500 ms and a
    // wake at 300 ms, at most 200 ms more is spent.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!ready()) {
        std::unique_lock<std::mutex> l(mu_);
        if (!cv_.wait_until(l, deadline, [this] { return signalled_; })) {
            l.unlock();
            // On timeout, ready() is still checked, since the state may have changed just before
            // the deadline.
            return ready();
        }
        signalled_ = false;
    }
    return true;
}

void RunnerEvent::reset() {
    std::lock_guard<std::mutex> g(mu_);
    signalled_ = false;
}
