#pragma once
#include "velmar/interfaces/StrMap.h"

// Order events for the run's output; called on the strategy thread and on broker threads.
class OrderLogger {
public:
    virtual ~OrderLogger() = default;
    // `text` is the request id on success, the error otherwise.
    virtual void onOrderPlaced(bool success, const char* text, const StrMap& values) = 0;
    virtual void onOrderCompleted(const char* requestId, bool success, const char* text) = 0;

protected:
    OrderLogger() = default;
    OrderLogger(const OrderLogger&) = delete;
    OrderLogger& operator=(const OrderLogger&) = delete;
};
