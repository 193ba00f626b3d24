#pragma once
// What a runner tells about the life of its strategy. Texts are null-terminated and
// an absent text is null. Calls come from the runner while it holds its mutex (start,
// stop, fail) and, without it, from the strategy thread (update and order reports),
// so two calls may run at once.
#include <cstdint>
#include <string>
#include <vector>

class StrategyObserver {
public:
    // Kinds of asynchronous operation reported through onAsyncFinished.
    static constexpr int32_t OPERATION_GENERAL = 0;
    static constexpr int32_t OPERATION_ORDER = 1;
    static constexpr int32_t OPERATION_HISTORY = 2;
    static constexpr int32_t OPERATION_CONNECTION = 3;

    virtual ~StrategyObserver();

    virtual void onStarted(const char* runId, const char* strategyName, int32_t runnerType, int32_t status) = 0;
    // message is null for a plain stop.
    virtual void onFinished(const char* runId, int32_t status, const char* message) = 0;
    virtual void onUpdating(const char* runId) = 0;
    // error is null after a successful update.
    virtual void onUpdated(const char* runId, const char* error) = 0;
    virtual void onError(const char* runId, int32_t status, const char* error) = 0;
    virtual void onAsyncFinished(const char* operationId, int32_t cookie, bool success, const char* details,
                                 int32_t operationType) = 0;
    virtual void onPing(const char* runId) = 0;

    // Parameter expansion; this process never sends these.
    virtual void beginGroup(const char* name, bool expanded) = 0;
    virtual void endGroup(const char* name) = 0;
    virtual void expandParameter(const char* key, const char* name, const char* description, int32_t type,
                                 bool flag, const char* value1, const char* value2, const char* value3,
                                 const std::vector<std::string>& alternatives) = 0;
    virtual void writeTag(const char* tag, const char* value, int32_t valueType) = 0;

protected:
    StrategyObserver() = default;
    StrategyObserver(const StrategyObserver&) = delete;
    StrategyObserver& operator=(const StrategyObserver&) = delete;
};
