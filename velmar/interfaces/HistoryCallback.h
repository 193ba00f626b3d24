#pragma once
#include "velmar/interfaces/OrvaneTypes.h"

// Completion of one history load, called once per started load on the provider's
// thread: (true, the filled stream, null) or (false, null or a partial stream, error).
class HistoryCallback {
public:
    virtual ~HistoryCallback() = default;
    virtual void onHistoryLoaded(bool success, orvane3::IPriceStream* stream, const char* error) = 0;

protected:
    HistoryCallback() = default;
    HistoryCallback(const HistoryCallback&) = delete;
    HistoryCallback& operator=(const HistoryCallback&) = delete;
};
