#pragma once
// TimerEngine with its own thread. Callbacks run on the timer thread with the
// table mutex held, so a callback may set or kill timers (its own included);
// callbacks must be short.
#include "runutil/RunnerEvent.h"
#include "runutil/RunnerThread.h"
#include "runutil/TimerEngine.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

struct run_timer_t {
    int32_t id;
    TimerCallback* callback;  // not owned
    int64_t nextExpiry;       // microseconds since 1970
    uint64_t period;          // milliseconds
};

class TimerEngineImpl : public TimerEngine, public RunnerThread {
public:
    TimerEngineImpl() = default;
    ~TimerEngineImpl() override;

    int setTimer(int periodMs, TimerCallback* callback) override;
    int killTimer(int timerId) override;

protected:
    int run() override;

private:
    // Fires every due timer once. REQUIRES: mu_ held.
    void firePass(int64_t now);

    std::map<int, std::unique_ptr<run_timer_t>> timers_;  // guarded by mu_
    std::recursive_mutex mu_;
    RunnerEvent wake_;

    static std::atomic<uint32_t> mCnt;  // last issued timer id
};
