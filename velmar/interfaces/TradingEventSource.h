#pragma once
class TradingEventCallback;

// Registration per table name ("orders", "trades", "offers"); a callback is
// registered once per table and is not owned.
class TradingEventSource {
public:
    virtual ~TradingEventSource() = default;
    virtual void subscribeEvents(const char* table, TradingEventCallback* callback) = 0;
    // A null table removes the callback from every table.
    virtual void unsubscribeEvents(const char* table, TradingEventCallback* callback) = 0;

protected:
    TradingEventSource() = default;
    TradingEventSource(const TradingEventSource&) = delete;
    TradingEventSource& operator=(const TradingEventSource&) = delete;
};
