#pragma once
#include <string>
#include "velmar/interfaces/OrvaneTypes.h"

class HistoryCallback;

// Starts loading bars and returns at once the stream that will be filled; the
// callback reports the end of the load. When the load cannot start the result is
// null, `error` is set and the callback is never called.
// Timeframes are texts such as "m1" or "H1"; dates are OLE dates and a `to` below
// 0.000001 means "up to now". `bid` chooses the side of the returned stream.
// Never deleted through this interface (no virtual destructor).
class AsyncHistoryProvider {
public:
    virtual orvane3::IPriceStream* getHistory(const char* instrument, const char* timeframe,
                                              double from, double to, bool bid,
                                              HistoryCallback* callback, std::string& error) = 0;
    // The `count` bars that end at `to`.
    virtual orvane3::IPriceStream* getHistory1(const char* instrument, const char* timeframe,
                                               int count, double to, bool bid,
                                               HistoryCallback* callback, std::string& error) = 0;

protected:
    AsyncHistoryProvider() = default;
    AsyncHistoryProvider(const AsyncHistoryProvider&) = delete;
    AsyncHistoryProvider& operator=(const AsyncHistoryProvider&) = delete;
    ~AsyncHistoryProvider() = default;
};
