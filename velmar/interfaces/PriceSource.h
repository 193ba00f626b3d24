#pragma once
#include "velmar/interfaces/OrvaneTypes.h"
#include "velmar/interfaces/RawPriceSource.h"

// The price history of one instrument and timeframe as the engine sees it: a bid and
// an ask stream. Another thread reading the streams brackets its reads with
// lock()/unlock().
// Implementations inherit their listener registry from the broker bridge's
// RawPriceSourceImpl; until that lands this derives from the bare interface, which
// gives the same slot order.
class PriceSource : public RawPriceSource {
public:
    virtual const char* getInstrument() = 0;
    virtual orvane3::IPriceStream* getBid() = 0;
    virtual orvane3::IPriceStream* getAsk() = 0;
    // Entries in the bid stream; 0 without one.
    virtual int getSize() = 0;
    // Sources that are not fed tick by tick ignore ticks.
    virtual void addTick(double bid, double ask, double time, double volume) {
        (void)bid; (void)ask; (void)time; (void)volume;
    }
    virtual void lock() = 0;
    virtual void unlock() = 0;
};
