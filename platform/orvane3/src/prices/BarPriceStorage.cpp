/*
 * Keeps bid and ask bars of one instrument in data_, a shared Data that is also handed to the two
 * bar streams built at construction. addTick builds bars from ticks by folding each tick into the
 * candle of the configured period. addBar and insertBarFirst take whole bars and place them by
 * date. Each bar holds bid open, high, low and close in slots 0 to 3 and ask in 4 to 7. Bars stay
 * ordered by date, and with a positive maxSize the oldest are dropped.
 */
#include "orvane3/BarPriceStorage.h"

#include <algorithm>
#include <cmath>

#include "orvane3/CandlePeriod.h"
#include "prices/StorageData.h"

namespace orvane3 {

BarPriceStorage::BarPriceStorage(const char* identifier, const char* instrument,
                                 const char* barSize, int openPriceMode, int tradingDayOffset,
                                 int tradingWeekOffset, int precision, int displayPrecision,
                                 double pipSize, bool skipZeroPrices, bool acceptTicks,
                                 int lateLimit, int maxSize, int volumeMode)
    : PriceStorageBase(identifier, skipZeroPrices, acceptTicks, lateLimit, maxSize, volumeMode),
      openPriceMode_(openPriceMode),
      dayOffset_(tradingDayOffset),
      weekOffset_(tradingWeekOffset),
      unit_(-1),
      count_(0),
      data_(std::make_shared<Data>()) {
    data_->info.instrument = instrument ? instrument : "";
    data_->info.barSize = barSize ? barSize : "";
    data_->info.precision = precision;
    data_->info.displayPrecision = displayPrecision;
    data_->info.pipSize = pipSize;
    int unit = 0, count = 0;
    // When the bar size cannot be parsed, unit_ stays -1 and addTick refuses every tick; placed
    // bars are still accepted.
    if (CandlePeriod::parsePeriod(barSize, unit, count)) {
        unit_ = unit;
        count_ = count;
    }
    setStreams(newBarStream(data_, true), newBarStream(data_, false));
}

const char* BarPriceStorage::instrument() const { return data_->info.instrument.c_str(); }
const char* BarPriceStorage::barSize() const { return data_->info.barSize.c_str(); }
int BarPriceStorage::size() const { return static_cast<int>(data_->bars.size()); }

double BarPriceStorage::date(int i) const {
    // An index out of range gives 0 rather than failing.
    return i >= 0 && i < size() ? data_->bars[i].date : 0;
}

bool BarPriceStorage::addTick(double date, double bid, double ask, double volume) {
    // admits is the base class's filter for ticks. A refused tick, or a date that getCandle cannot
    // place, returns false with nothing changed.
    if (unit_ < 0 || !admits(date, bid, ask)) return false;
    double start = 0, end = 0;
    if (!CandlePeriod::getCandle(date, start, end, unit_, count_, dayOffset_, weekOffset_))
        return false;
    auto& bars = data_->bars;
    const double price[2] = {bid, ask};
    if (!bars.empty()) {
        Data::Bar& last = bars.back();
        bool tick = unit_ == CandlePeriod::UNIT_TICK;
        // For tick bars every tick makes a new bar, and only ticks dated before the last bar are
        // refused. For other periods, a last bar at or after this candle's end means the tick
        // belongs to an earlier candle.
        if (tick ? date < last.date : last.date >= end) return false;   // an earlier candle
        // A last bar starting within [start, end) is the tick's own candle: its high and low widen
        // to the price, its close becomes the price, and its volume grows.
        if (!tick && last.date >= start) {
            for (int side = 0; side < 2; ++side) {
                double* p = last.prices + side * 4;
                p[1] = std::max(p[1], price[side]);
                p[2] = std::min(p[2], price[side]);
                p[3] = price[side];
            }
            last.volume += accepted(date, volume);
            return true;
        }
    }
    Data::Bar bar{start, {}, accepted(date, volume)};
    for (int side = 0; side < 2; ++side) {
        double open = price[side];
        // With openPriceMode_ 1, each side of a new bar opens at the previous bar's close, and
        // high and low cover it. A previous close of 1.1000 and a tick at 1.1005 give open 1.1000,
        // high 1.1005, low 1.1000 and close 1.1005.
        if (openPriceMode_ == 1 && !bars.empty()) open = bars.back().prices[side * 4 + 3];
        double* p = bar.prices + side * 4;
        p[0] = open;
        p[1] = std::max(open, price[side]);
        p[2] = std::min(open, price[side]);
        p[3] = price[side];
    }
    bars.push_back(bar);
    // Trimming drops the oldest bar.
    if (maxSize() > 0 && static_cast<int>(bars.size()) > maxSize()) bars.pop_front();
    return true;
}

bool BarPriceStorage::place(double date, const double prices[8], double volume, bool front) {
    // Dates below 1.0 and NaN are refused; the negated comparison is what catches NaN.
    if (!(date >= 1.0)) return false;
    auto& bars = data_->bars;
    // A front insertion is refused when the storage is already full, since the trim below removes
    // the front bar.
    if (front && maxSize() > 0 && static_cast<int>(bars.size()) >= maxSize()) return false;
    Data::Bar bar{date, {}, volume};
    std::copy(prices, prices + 8, bar.prices);
    // The common cases append after the last bar or prepend before the first. Otherwise a binary
    // search finds the slot, and a bar with an equal date replaces the existing one.
    if (bars.empty() || date > bars.back().date) {
        bars.push_back(bar);
    } else if (date < bars.front().date) {
        bars.push_front(bar);
    } else {
        auto at = std::lower_bound(bars.begin(), bars.end(), date,
                                   [](const Data::Bar& b, double d) { return b.date < d; });
        if (at != bars.end() && at->date == date)
            *at = bar;
        else
            bars.insert(at, bar);
    }
    if (maxSize() > 0 && static_cast<int>(bars.size()) > maxSize()) bars.pop_front();
    return true;
}

bool BarPriceStorage::addBar(double date, double bidOpen, double bidHigh, double bidLow,
                             double bidClose, double askOpen, double askHigh, double askLow,
                             double askClose, double volume) {
    // Prices are packed in the bid-then-ask open, high, low, close order that place copies into
    // the bar.
    const double prices[8] = {bidOpen, bidHigh, bidLow, bidClose,
                              askOpen, askHigh, askLow, askClose};
    return place(date, prices, volume, false);
}

bool BarPriceStorage::insertBarFirst(double date, double bidOpen, double bidHigh,
                                     double bidLow, double bidClose, double askOpen,
                                     double askHigh, double askLow, double askClose,
                                     double volume) {
    const double prices[8] = {bidOpen, bidHigh, bidLow, bidClose,
                              askOpen, askHigh, askLow, askClose};
    return place(date, prices, volume, true);
}

}  // namespace orvane3
