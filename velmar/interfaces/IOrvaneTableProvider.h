#pragma once
#include "velmar/interfaces/OrvaneTypes.h"

class IOrvaneTableProvider {
public:
    virtual ~IOrvaneTableProvider() = default;
    // A new engine table over the broker table of that name, owned by the caller;
    // null when there is no such table.
    virtual orvane3::ITradingTable* getTable(const char* name) = 0;

protected:
    IOrvaneTableProvider() = default;
    IOrvaneTableProvider(const IOrvaneTableProvider&) = delete;
    IOrvaneTableProvider& operator=(const IOrvaneTableProvider&) = delete;
};
