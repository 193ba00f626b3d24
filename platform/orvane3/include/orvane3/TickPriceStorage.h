#pragma once
// A tick storage: every accepted tick is one element. Ticks are kept in date
// order; a tick older than the newest goes after the ticks of its own date.

#include <memory>
#include <string>

#include "orvane3/PriceStorage.h"

namespace orvane3 {

class TickPriceStorage : public TAddRefImpl<IPriceStorage> {
public:
    // Starts with one reference owned by the creator. Arguments: PriceStorage.h.
    TickPriceStorage(const char* identifier, const char* instrument, int precision,
                     int displayPrecision, double pipSize, bool skipZeroPrices,
                     bool acceptTicks, int lateLimit, int maxSize, int volumeMode);

    const char* identifier() const override { return identifier_.c_str(); }
    const char* instrument() const override;
    int size() const override;
    double date(int i) const override;
    bool addTick(double date, double bid, double ask, double volume) override;
    IPriceStream* getBidPrices() override;
    IPriceStream* getAskPrices() override;

    struct Data;

private:
    ~TickPriceStorage() override;

    std::string identifier_;
    bool skipZeroPrices_;
    bool acceptTicks_;
    int lateLimitSec_;
    int maxSize_;
    double newestTick_ = 0;
    int volumeMode_;
    std::shared_ptr<Data> data_;
    IPriceStream* bid_;
    IPriceStream* ask_;
};

}  // namespace orvane3
