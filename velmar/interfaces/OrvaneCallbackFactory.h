#pragma once
#include "velmar/interfaces/OrvaneTypes.h"

class HistoryCallback;
class TimerCallback;
class TradingEventCallback;

// Makes, for an engine instance and the engine's cookie of an asynchronous operation,
// the callback that reports the completion back to the engine.
class OrvaneCallbackFactory {
public:
    virtual ~OrvaneCallbackFactory() = default;
    // `stream` is where the history provider keeps the engine's stream; not touched.
    virtual HistoryCallback* createHistoryCallback(orvane3::IInstance* instance, int cookie,
                                                   orvane3::IPriceStream** stream) = 0;
    virtual TimerCallback* createTimerCallback(orvane3::IInstance* instance, int cookie) = 0;
    virtual TradingEventCallback* createEventCallback(orvane3::IInstance* instance, int cookie) = 0;
    // `stream` is the existing stream whose history the load extends.
    virtual HistoryCallback* createHistoryExtCallback(orvane3::IInstance* instance, int cookie,
                                                      orvane3::IPriceStream* stream) = 0;

protected:
    OrvaneCallbackFactory() = default;
    OrvaneCallbackFactory(const OrvaneCallbackFactory&) = delete;
    OrvaneCallbackFactory& operator=(const OrvaneCallbackFactory&) = delete;
};
