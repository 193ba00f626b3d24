/*
 * Holds the admission rules that price storages share, and their bid and ask streams. admits
 * decides whether a tick may be stored. accepted must then be called for each stored tick, to move
 * newestTick_ forward and give the volume to record.
 */
#include "orvane3/PriceStorage.h"

#include <algorithm>
#include <cmath>

namespace orvane3 {

PriceStorageBase::PriceStorageBase(const char* identifier, bool skipZeroPrices, bool acceptTicks,
                                   int lateLimit, int maxSize, int volumeMode)
    : identifier_(identifier ? identifier : ""),
      skipZeroPrices_(skipZeroPrices),
      acceptTicks_(acceptTicks),
      lateLimitSec_(lateLimit),
      maxSize_(maxSize),
      volumeMode_(volumeMode) {}

PriceStorageBase::~PriceStorageBase() {
    if (bid_) bid_->release();
    if (ask_) ask_->release();
}

// Takes over one reference to each stream without adding one; the destructor releases them.
void PriceStorageBase::setStreams(IPriceStream* bid, IPriceStream* ask) {
    bid_ = bid;
    ask_ = ask;
}

bool PriceStorageBase::admits(double date, double bid, double ask) const {
    // The test !(date >= 1.0) also rejects a NaN date.
    if (!acceptTicks_ || !(date >= 1.0) || !std::isfinite(bid) || !std::isfinite(ask)) return false;
    if (skipZeroPrices_ && (bid <= 0 || ask <= 0)) return false;
    // Lateness is measured in seconds against the newest accepted tick. With newest 100.5 and date
    // 100.49, the gap is 0.01 day, or 864 seconds, so a limit of 600 rejects the tick. A limit of
    // 0 or less admits any date.
    return !(lateLimitSec_ > 0 && (newestTick_ - date) * 86400.0 > lateLimitSec_);
}

double PriceStorageBase::accepted(double date, double volume) {
    newestTick_ = std::max(newestTick_, date);
    // Volume mode 1 counts every tick as volume 1.
    return volumeMode_ == 1 ? 1.0 : volume;
}

IPriceStream* PriceStorageBase::getBidPrices() {
    // The caller gets a reference of its own.
    bid_->addRef();
    return bid_;
}

IPriceStream* PriceStorageBase::getAskPrices() {
    ask_->addRef();
    return ask_;
}

}  // namespace orvane3
