/*
 * Turns each observer report into one DEBUG log line, passing null texts through text() so they
 * stream as empty strings. The start, update and async-completion reports are then forwarded to
 * BaseStrategyObserver so its duration and count bookkeeping still runs. Finish, error and ping
 * reports are only logged, and the four expansion operations have empty bodies.
 */
#include "runner/LoggingObserver.h"

#include "runutil/Logging.h"

namespace {
// Absent texts are logged as nothing.
const char* text(const char* s) { return s ? s : ""; }
}  // namespace

// The log line comes before the base call, which resets the update statistics but keeps the async
// count.
void LoggingObserver::onStarted(const char* runId, const char* strategyName, int32_t runnerType, int32_t status) {
    LOG_DEBUG("Strategy (" << text(strategyName) << "), type " << runnerType << " started with status " << status);
    BaseStrategyObserver::onStarted(runId, strategyName, runnerType, status);
}

void LoggingObserver::onFinished(const char*, int32_t status, const char* message) {
    LOG_DEBUG("Strategy finished with status " << status << ", err: " << text(message));
}

// The base stamps the start time after this log line, so this logging falls outside the measured
// update span.
void LoggingObserver::onUpdating(const char* runId) {
    LOG_DEBUG("Updating strategy ");
    BaseStrategyObserver::onUpdating(runId);
}

// The log line here comes before the base stamps the end time, so its cost is counted inside the
// measured duration.
void LoggingObserver::onUpdated(const char* runId, const char* error) {
    LOG_DEBUG("Updated strategy, err: " << text(error));
    BaseStrategyObserver::onUpdated(runId, error);
}

void LoggingObserver::onError(const char*, int32_t status, const char* error) {
    LOG_DEBUG("Strategy failed, status " << status << ",err: " << text(error));
}

void LoggingObserver::onAsyncFinished(const char* operationId, int32_t cookie, bool success, const char* details,
                                      int32_t operationType) {
    // success is streamed as 1 or 0 rather than as a bool word.
    LOG_DEBUG("Async operation finished " << text(operationId) << " cookie " << cookie << ", result "
                                          << (success ? 1 : 0) << ", details: " << text(details) << ", type "
                                          << operationType);
    BaseStrategyObserver::onAsyncFinished(operationId, cookie, success, details, operationType);
}

void LoggingObserver::onPing(const char*) { LOG_DEBUG("Ping"); }

// The empty bodies only satisfy the pure virtuals of StrategyObserver.
void LoggingObserver::beginGroup(const char*, bool) {}

void LoggingObserver::endGroup(const char*) {}

void LoggingObserver::expandParameter(const char*, const char*, const char*, int32_t, bool, const char*, const char*,
                                      const char*, const std::vector<std::string>&) {}

void LoggingObserver::writeTag(const char*, const char*, int32_t) {}
