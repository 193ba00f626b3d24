#pragma once

class TimeProvider {
public:
    virtual ~TimeProvider() = default;
    // The broker's server time as an OLE date; 0.0 when not connected.
    virtual double getServerTime() = 0;

protected:
    TimeProvider() = default;
    TimeProvider(const TimeProvider&) = delete;
    TimeProvider& operator=(const TimeProvider&) = delete;
};
