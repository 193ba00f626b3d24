#pragma once
// The integration kit's bar store: the bars of one instrument and period that
// an archive download fills, with a bid and an ask stream over them. It is a
// BarPriceStorage for loaded history (see PriceStorage.h): it refuses live
// ticks, keeps bars in date order whatever order they arrive in, and keeps at
// most `maxBars` of them (0: no limit), dropping the oldest beyond that.
// Candles are cut with the engine's trading-day offset -7 and week offset 0,
// as every history of the engine. Not locked: one thread fills it, and
// readers wait for the download's completion before they read.

#include "orvane3/BarPriceStorage.h"
#include "orvane3/Object.h"
#include "orvane3/PriceStream.h"

namespace orvane3 {
namespace IntegrationTools {

class PriceSource : public TAddRefImpl<IObject> {
public:
    // Starts with one reference owned by the creator. `instrumentId` is the
    // instrument's number in the archive, 0 when it is known by name only;
    // `period` a timeframe text (CandlePeriod.h); `openPriceMode` as in
    // PriceStorage.h. An unknown period makes a source that accepts no bar
    // (isValid false).
    PriceSource(const char* instrument, int instrumentId, const char* period, int precision,
                double pointSize, int maxBars, int openPriceMode);

    const char* instrument() const;
    int instrumentId() const { return instrumentId_; }
    const char* period() const;
    bool isValid() const;

    // Bars held.
    int count() const;
    // A bar of the archive; false for a date below 1.0 or an invalid source.
    bool addBar(double date, double bidOpen, double bidHigh, double bidLow, double bidClose,
                double askOpen, double askHigh, double askLow, double askClose,
                double volume);
    // The streams, each as a new reference the caller releases; every call
    // answers the same stream, which outlives the source.
    IPriceStream* getBidPrices();
    IPriceStream* getAskPrices();
    // The storage behind the streams (no reference added).
    BarPriceStorage* storage() const { return storage_; }

private:
    ~PriceSource() override;

    int instrumentId_;
    BarPriceStorage* storage_;
};

}  // namespace IntegrationTools
}  // namespace orvane3
