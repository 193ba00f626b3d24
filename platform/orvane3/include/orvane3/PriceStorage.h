#pragma once
// What tick and bar storages have in common. A storage owns the elements of
// one instrument and hands out a bid and an ask stream over them; the streams
// stay valid (and keep the elements) after the storage itself is released.
//
// The storage arguments, in the order of the constructors:
//   identifier        a name for logs and look-ups;
//   instrument        e.g. "EUR/USD";
//   bar size          (bar storage only) the timeframe text, see CandlePeriod.h;
//   open-price mode   (bar storage only) 0: a bar opens at its first tick;
//                     1: a bar opens at the close of the bar before it (its
//                     high and low include that open), the very first bar at
//                     its first tick;
//   trading-day and   (bar storage only) see CandlePeriod.h;
//   week offset
//   precision         digits of the instrument's prices;
//   display precision digits values are shown with;
//   pip size;
//   skip zero prices  a tick whose bid or ask is not above 0 (a missing price)
//                     is refused;
//   accept ticks      false: the storage holds loaded history only and
//                     refuses ticks;
//   late limit        seconds: a tick more than this older than the newest tick
//                     accepted so far is refused (0: no limit);
//   maximum size      the most elements kept (0: no limit); appending beyond
//                     it drops the oldest, inserting before the oldest is
//                     refused;
//   volume mode       0: a tick's volume is its own; 1: every tick counts 1.
//
// Not locked: the caller serialises changes and reads (see PriceStream.h).

#include <string>

#include "orvane3/Object.h"
#include "orvane3/PriceStream.h"

namespace orvane3 {

class IPriceStorage : public IObject {
public:
    ORVANE3_INTERFACE(IObject, 0x6f7276616e653350ULL, 0x0000000000000010ULL)

    virtual const char* identifier() const = 0;
    virtual const char* instrument() const = 0;
    virtual int size() const = 0;
    virtual double date(int i) const = 0;   // 0 outside 0..size()-1
    // A tick (bid, ask, volume at `date`); false when refused (see above and
    // the storages' own rules).
    virtual bool addTick(double date, double bid, double ask, double volume) = 0;
    // The streams, each as a new reference the caller releases. Every call
    // answers the same stream object.
    virtual IPriceStream* getBidPrices() = 0;
    virtual IPriceStream* getAskPrices() = 0;
};

// What the tick and bar storages share: the identifier, the tick rules of
// the further constructor arguments and the two streams.
class PriceStorageBase : public TAddRefImpl<IPriceStorage> {
public:
    const char* identifier() const override { return identifier_.c_str(); }
    IPriceStream* getBidPrices() override;
    IPriceStream* getAskPrices() override;

protected:
    PriceStorageBase(const char* identifier, bool skipZeroPrices, bool acceptTicks,
                     int lateLimit, int maxSize, int volumeMode);
    ~PriceStorageBase() override;
    // The streams, one reference each taken over; set once by the constructor
    // of the derived storage.
    void setStreams(IPriceStream* bid, IPriceStream* ask);
    // Whether a tick passes the rules: ticks accepted, a date, finite prices
    // (above 0 when zero prices are skipped), within the late limit.
    bool admits(double date, double bid, double ask) const;
    // An admitted tick was stored: the newest tick moves on; answers the
    // volume to store (the volume mode's).
    double accepted(double date, double volume);
    int maxSize() const { return maxSize_; }

private:
    std::string identifier_;
    bool skipZeroPrices_;
    bool acceptTicks_;
    int lateLimitSec_;
    int maxSize_;
    int volumeMode_;
    double newestTick_ = 0;
    IPriceStream* bid_ = nullptr;
    IPriceStream* ask_ = nullptr;
};

}  // namespace orvane3
