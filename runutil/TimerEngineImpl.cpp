#include "runutil/TimerEngineImpl.h"

#include "runutil/Logging.h"
#include "runutil/TimeUtil.h"

#include <exception>

std::atomic<uint32_t> TimerEngineImpl::mCnt{0};

namespace {
// How long the timer thread sleeps between passes, with and without timers.
const int BUSY_WAIT_MS = 200;
const int IDLE_WAIT_MS = 1000;
}  // namespace

TimerEngineImpl::~TimerEngineImpl() {
    requestStop();
    wake_.notify();
    destroy();
}

int TimerEngineImpl::setTimer(int periodMs, TimerCallback* callback) {
    std::lock_guard<std::recursive_mutex> g(mu_);
    if (static_cast<int32_t>(timers_.size()) >= mLimit) {
        LOG_WARN("Set timer failed: limit exceeded");
        return -1;
    }
    if (periodMs < 0 || !callback) {
        // Would fire on every pass with a schedule running backwards, or call nothing.
        LOG_WARN("Set timer failed: invalid period " << periodMs << " or callback "
                                                      << static_cast<const void*>(callback));
        return -1;
    }
    int id = static_cast<int>(++mCnt);
    std::unique_ptr<run_timer_t> timer(new run_timer_t);
    timer->id = id;
    timer->callback = callback;
    timer->period = static_cast<uint64_t>(periodMs);
    timer->nextExpiry = static_cast<int64_t>(TimeUtil::getTime()) + static_cast<int64_t>(timer->period) * 1000;
    timers_[id] = std::move(timer);
    LOG_DEBUG("Added timer " << id << " with period " << periodMs);
    wake_.notify();
    return id;
}

int TimerEngineImpl::killTimer(int timerId) {
    LOG_DEBUG("Killing timer " << timerId);
    std::lock_guard<std::recursive_mutex> g(mu_);
    auto it = timers_.find(timerId);
    if (it == timers_.end()) return 0;
    it->second->callback->setDone();
    timers_.erase(it);
    return 1;
}

void TimerEngineImpl::firePass(int64_t now) {
    // A callback may erase any record, its own included, or insert new ones, so
    // walk by id and look the record up again after each call instead of
    // holding an iterator across it.
    auto it = timers_.begin();
    while (it != timers_.end()) {
        int id = it->first;
        run_timer_t* timer = it->second.get();
        if (timer->nextExpiry <= now) {
            try {
                timer->callback->onTimer(id);
            } catch (...) {
                LOG_ERROR("Timer callback thrown exception");
            }
            auto again = timers_.find(id);
            if (again != timers_.end()) again->second->nextExpiry += static_cast<int64_t>(again->second->period) * 1000;
        }
        it = timers_.upper_bound(id);
    }
}

int TimerEngineImpl::run() {
    while (!isStopRequested()) {
        bool any;
        {
            std::lock_guard<std::recursive_mutex> g(mu_);
            firePass(static_cast<int64_t>(TimeUtil::getTime()));
            any = !timers_.empty();
        }
        if (isStopRequested()) break;
        wake_.wait(any ? BUSY_WAIT_MS : IDLE_WAIT_MS);
    }
    LOG_DEBUG("Exited timer thread");
    return 0;
}
