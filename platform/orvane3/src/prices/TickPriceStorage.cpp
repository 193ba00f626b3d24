/*
 * Stores ticks in date order for one instrument, under the base class's admission rules and size
 * limit. The bid and ask streams created in the constructor share the tick deque and read it
 * directly.
 */
#include "orvane3/TickPriceStorage.h"

#include <algorithm>

#include "prices/StorageData.h"

namespace orvane3 {

TickPriceStorage::TickPriceStorage(const char* identifier, const char* instrument,
                                   int precision, int displayPrecision, double pipSize,
                                   bool skipZeroPrices, bool acceptTicks, int lateLimit,
                                   int maxSize, int volumeMode)
    : PriceStorageBase(identifier, skipZeroPrices, acceptTicks, lateLimit, maxSize, volumeMode),
      data_(std::make_shared<Data>()) {
    data_->info.instrument = instrument ? instrument : "";
    data_->info.barSize = "t1";
    data_->info.precision = precision;
    data_->info.displayPrecision = displayPrecision;
    data_->info.pipSize = pipSize;
    // The base class takes over the two new streams' references.
    setStreams(newTickStream(data_, true), newTickStream(data_, false));
}

const char* TickPriceStorage::instrument() const { return data_->info.instrument.c_str(); }
int TickPriceStorage::size() const { return static_cast<int>(data_->ticks.size()); }

double TickPriceStorage::date(int i) const {
    return i >= 0 && i < size() ? data_->ticks[i].date : 0;
}

bool TickPriceStorage::addTick(double date, double bid, double ask, double volume) {
    if (!admits(date, bid, ask)) return false;
    Data::Tick tick{date, bid, ask, accepted(date, volume)};
    auto& ticks = data_->ticks;
    // A tick in order, including one with the same date as the last tick, is appended.
    if (ticks.empty() || date >= ticks.back().date) {
        ticks.push_back(tick);
    } else {
        // A late tick goes after the ticks of its own date.
        auto at = std::upper_bound(ticks.begin(), ticks.end(), date,
                                   [](double d, const Data::Tick& t) { return d < t.date; });
        ticks.insert(at, tick);
    }
    // Each call adds at most one tick, so dropping the oldest restores the limit. A late tick that
    // sorts to the front may itself be the one dropped, and the call still answers true.
    if (maxSize() > 0 && static_cast<int>(ticks.size()) > maxSize()) ticks.pop_front();
    return true;
}

}  // namespace orvane3
