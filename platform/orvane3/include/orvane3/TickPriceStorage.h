#pragma once
// A tick storage: every accepted tick is one element. Ticks are kept in date
// order; a tick older than the newest goes after the ticks of its own date.

#include <memory>

#include "orvane3/PriceStorage.h"

namespace orvane3 {

class TickPriceStorage : public PriceStorageBase {
public:
    // Starts with one reference owned by the creator. Arguments: PriceStorage.h.
    TickPriceStorage(const char* identifier, const char* instrument, int precision,
                     int displayPrecision, double pipSize, bool skipZeroPrices,
                     bool acceptTicks, int lateLimit, int maxSize, int volumeMode);

    const char* instrument() const override;
    int size() const override;
    double date(int i) const override;
    bool addTick(double date, double bid, double ask, double volume) override;

    struct Data;

private:
    ~TickPriceStorage() override = default;

    std::shared_ptr<Data> data_;
};

}  // namespace orvane3
