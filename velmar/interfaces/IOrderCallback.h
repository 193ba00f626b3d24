#pragma once

// Outcome of one order request: `text` is the broker's order id on success, the
// failure message otherwise. Called on a broker thread.
class IOrderCallback {
public:
    virtual ~IOrderCallback() = default;
    virtual void onOrderCompleted(const char* requestId, bool success, const char* text) = 0;

protected:
    IOrderCallback() = default;
    IOrderCallback(const IOrderCallback&) = delete;
    IOrderCallback& operator=(const IOrderCallback&) = delete;
};
