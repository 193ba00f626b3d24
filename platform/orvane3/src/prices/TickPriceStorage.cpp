#include "orvane3/TickPriceStorage.h"

#include <algorithm>
#include <cmath>

#include "prices/StorageData.h"

namespace orvane3 {

TickPriceStorage::TickPriceStorage(const char* identifier, const char* instrument,
                                   int precision, int displayPrecision, double pipSize,
                                   bool skipZeroPrices, bool acceptTicks, int lateLimit,
                                   int maxSize, int volumeMode)
    : identifier_(identifier ? identifier : ""),
      skipZeroPrices_(skipZeroPrices),
      acceptTicks_(acceptTicks),
      lateLimitSec_(lateLimit),
      maxSize_(maxSize),
      volumeMode_(volumeMode),
      data_(std::make_shared<Data>()) {
    data_->info.instrument = instrument ? instrument : "";
    data_->info.barSize = "t1";
    data_->info.precision = precision;
    data_->info.displayPrecision = displayPrecision;
    data_->info.pipSize = pipSize;
    bid_ = newTickStream(data_, true);
    ask_ = newTickStream(data_, false);
}

TickPriceStorage::~TickPriceStorage() {
    bid_->release();
    ask_->release();
}

const char* TickPriceStorage::instrument() const { return data_->info.instrument.c_str(); }
int TickPriceStorage::size() const { return static_cast<int>(data_->ticks.size()); }

double TickPriceStorage::date(int i) const {
    return i >= 0 && i < size() ? data_->ticks[i].date : 0;
}

bool TickPriceStorage::addTick(double date, double bid, double ask, double volume) {
    if (!acceptTicks_ || !(date >= 1.0) || !std::isfinite(bid) || !std::isfinite(ask)) return false;
    if (skipZeroPrices_ && (bid <= 0 || ask <= 0)) return false;
    if (lateLimitSec_ > 0 && (newestTick_ - date) * 86400.0 > lateLimitSec_) return false;
    newestTick_ = std::max(newestTick_, date);
    Data::Tick tick{date, bid, ask, volumeMode_ == 1 ? 1.0 : volume};
    auto& ticks = data_->ticks;
    if (ticks.empty() || date >= ticks.back().date) {
        ticks.push_back(tick);
    } else {
        // A late tick goes after the ticks of its own date.
        auto at = std::upper_bound(ticks.begin(), ticks.end(), date,
                                   [](double d, const Data::Tick& t) { return d < t.date; });
        ticks.insert(at, tick);
    }
    if (maxSize_ > 0 && static_cast<int>(ticks.size()) > maxSize_) ticks.pop_front();
    return true;
}

IPriceStream* TickPriceStorage::getBidPrices() {
    bid_->addRef();
    return bid_;
}

IPriceStream* TickPriceStorage::getAskPrices() {
    ask_->addRef();
    return ask_;
}

}  // namespace orvane3
