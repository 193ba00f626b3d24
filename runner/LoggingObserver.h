#pragma once
// The observer used when none is configured: writes every report to the process log
// at DEBUG, then keeps the base bookkeeping. The run identifier is not logged.
#include "runner/BaseStrategyObserver.h"

class LoggingObserver : public BaseStrategyObserver {
public:
    LoggingObserver() = default;

    void onStarted(const char* runId, const char* strategyName, int32_t runnerType, int32_t status) override;
    void onFinished(const char* runId, int32_t status, const char* message) override;
    void onUpdating(const char* runId) override;
    void onUpdated(const char* runId, const char* error) override;
    void onError(const char* runId, int32_t status, const char* error) override;
    void onAsyncFinished(const char* operationId, int32_t cookie, bool success, const char* details,
                         int32_t operationType) override;
    void onPing(const char* runId) override;

    void beginGroup(const char* name, bool expanded) override;
    void endGroup(const char* name) override;
    void expandParameter(const char* key, const char* name, const char* description, int32_t type, bool flag,
                         const char* value1, const char* value2, const char* value3,
                         const std::vector<std::string>& alternatives) override;
    void writeTag(const char* tag, const char* value, int32_t valueType) override;
};
