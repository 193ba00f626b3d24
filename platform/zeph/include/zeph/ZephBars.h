#pragma once
// Stored bars of one instrument and timeframe, as IZeph::getBars answers them.

namespace zeph {

struct ZephBar {
    double date;   // the bar's start: UTC, days since 1899-12-30 00:00
    double bidOpen, bidHigh, bidLow, bidClose;
    double askOpen, askHigh, askLow, askClose;
    double volume;
};

class IZephBars {
public:
    virtual long addRef() = 0;
    virtual long release() = 0;
    // Bars in ascending date order; get answers null outside 0..size()-1.
    virtual int size() const = 0;
    virtual const ZephBar* get(int index) const = 0;

protected:
    virtual ~IZephBars() = default;
};

}  // namespace zeph
