#pragma once

// A change in a broker table, on a broker thread:
//   "orders": (order id, status, request id)
//   "trades": (trade id, opening order id, its request id); for a closed trade
//             (trade id, closing order id, its request id)
//   "offers": (offer id, null, null)
class TradingEventCallback {
public:
    virtual ~TradingEventCallback() = default;
    virtual void onEvent(const char* table, const char* id, const char* detail1,
                         const char* detail2) = 0;

protected:
    TradingEventCallback() = default;
    TradingEventCallback(const TradingEventCallback&) = delete;
    TradingEventCallback& operator=(const TradingEventCallback&) = delete;
};
