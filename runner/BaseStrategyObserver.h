#pragma once
// Common base of concrete observers: keeps the durations of strategy updates and the
// number of asynchronous completions of the current run. Subclasses supply onFinished,
// onError, onPing and the expansion operations.
//
// The bookkeeping is written by onStarted (on the launcher thread, before the strategy
// thread is cleared to run) and by the update reports (strategy thread), which never
// overlap, so it takes no lock.
#include "runner/StrategyObserver.h"

#include <cstdint>
#include <string>

class BaseStrategyObserver : public StrategyObserver {
public:
    BaseStrategyObserver() = default;

    void onStarted(const char* runId, const char* strategyName, int32_t runnerType, int32_t status) override;
    void onUpdating(const char* runId) override;
    void onUpdated(const char* runId, const char* error) override;
    void onAsyncFinished(const char* operationId, int32_t cookie, bool success, const char* details,
                         int32_t operationType) override;

    int64_t getUpdateStartTime() const { return updateStart_; }
    int64_t getUpdateEndTime() const { return updateEnd_; }
    // Durations in microseconds.
    int32_t getAverageDuration() const { return avgDuration_; }
    int32_t getUpdateCount() const { return updateCount_; }
    int32_t getMaxDuration() const { return maxDuration_; }
    int32_t getMinDuration() const { return minDuration_; }
    int32_t getLastDuration() const { return lastDuration_; }
    int32_t getAsyncCount() const { return asyncCount_; }
    const std::string& getStrategyName() const { return strategyName_; }
    int32_t getRunnerType() const { return runnerType_; }

protected:
    // The clock of the update times, microseconds since 1970; tests replace it.
    virtual int64_t now() const;

private:
    int64_t updateStart_ = 0;
    int64_t updateEnd_ = 0;
    int32_t avgDuration_ = 0;  // smoothed: half the previous average plus half the last duration
    int32_t updateCount_ = 0;
    int32_t maxDuration_ = 0;
    int32_t minDuration_ = 0;
    int32_t lastDuration_ = 0;
    int32_t asyncCount_ = 0;
    std::string strategyName_;
    int32_t runnerType_ = 0;
};
