#include "runner/BaseStrategyObserver.h"

#include "runutil/TimeUtil.h"

#include <limits>

void BaseStrategyObserver::onStarted(const char*, const char* strategyName, int32_t runnerType, int32_t) {
    // The completion count belongs to the process, not to one start: it is kept.
    updateStart_ = 0;
    avgDuration_ = 0;
    updateCount_ = 0;
    maxDuration_ = 0;
    minDuration_ = 0;
    lastDuration_ = 0;
    strategyName_ = strategyName ? strategyName : "";
    runnerType_ = runnerType;
}

void BaseStrategyObserver::onUpdating(const char*) { updateStart_ = now(); }

void BaseStrategyObserver::onUpdated(const char*, const char*) {
    updateEnd_ = now();
    int64_t span = updateEnd_ > updateStart_ ? updateEnd_ - updateStart_ : 0;
    // An update report without its start (start time 0) would otherwise wrap into a
    // meaningless 32-bit value; saturate instead.
    const int64_t cap = std::numeric_limits<int32_t>::max();
    int32_t duration = static_cast<int32_t>(span > cap ? cap : span);

    bool first = updateCount_ == 0;
    avgDuration_ = first ? duration : static_cast<int32_t>(0.5 * avgDuration_ + 0.5 * duration);
    lastDuration_ = duration;
    if (first || duration > maxDuration_) maxDuration_ = duration;
    if (first || duration < minDuration_) minDuration_ = duration;
    ++updateCount_;
}

void BaseStrategyObserver::onAsyncFinished(const char*, int32_t, bool, const char*, int32_t) { ++asyncCount_; }

int64_t BaseStrategyObserver::now() const { return TimeUtil::getTime(); }
