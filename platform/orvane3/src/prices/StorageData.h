#pragma once
// The elements a storage and its streams share. The streams hold the data
// with shared ownership, so a stream outlives the storage that filled it.

#include <deque>
#include <memory>
#include <string>

#include "orvane3/BarPriceStorage.h"
#include "orvane3/PriceStream.h"
#include "orvane3/TickPriceStorage.h"

namespace orvane3 {

struct StreamInfo {
    std::string instrument;
    std::string barSize;
    int precision = 0;
    int displayPrecision = 0;
    double pipSize = 0;
};

struct TickPriceStorage::Data {
    struct Tick {
        double date, bid, ask, volume;
    };
    StreamInfo info;
    std::deque<Tick> ticks;
};

struct BarPriceStorage::Data {
    struct Bar {
        double date;
        double prices[8];   // bid open, high, low, close, then ask open, high, low, close
        double volume;
    };
    StreamInfo info;
    std::deque<Bar> bars;
};

// Streams over a storage's data: one side (bid or ask) of it.
IPriceStream* newTickStream(std::shared_ptr<const TickPriceStorage::Data> data, bool bid);
IPriceStream* newBarStream(std::shared_ptr<const BarPriceStorage::Data> data, bool bid);

}  // namespace orvane3
