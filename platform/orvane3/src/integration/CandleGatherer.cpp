/*
 * Builds engine candles from minute bars. Each bar's date is moved to the engine zone and placed
 * in its candle by CandlePeriod. The bar is then folded into that candle's bid and ask prices and
 * its volume, keyed by the candle's start in ms.
 */
#include "integration/CandleGatherer.h"

#include <algorithm>

#include "orvane3/CandlePeriod.h"
#include "orvane3/DateUtil.h"

namespace orvane3 {
namespace IntegrationTools {

namespace {
// The cut of every engine history (IntegrationPriceSource.cpp).
const int kTradingDayOffset = -7;
const int kTradingWeekOffset = 0;

// The first minute sets open, high and low; later ones widen high and low, and each one sets
// close. E.g. (1.0, 1.2, 0.9, 1.1) then (1.1, 1.3, 1.0, 1.25) give 1.0, 1.3, 0.9, 1.25.
void merge(double side[4], double open, double high, double low, double close, bool first) {
    if (first) {
        side[0] = open;
        side[1] = high;
        side[2] = low;
    } else {
        side[1] = std::max(side[1], high);
        side[2] = std::min(side[2], low);
    }
    side[3] = close;
}
}  // namespace

CandleGatherer::CandleGatherer(int unit, int count, double from, double to)
    : unit_(unit), count_(count), fromMs_(DateUtil::toUnixMs(from)), toMs_(DateUtil::toUnixMs(to)) {}

void CandleGatherer::add(const zeph::ZephBar& m) {
    double date = DateUtil::DateConvertTz(m.date, DateUtil::ZONE_UTC, DateUtil::ZONE_ENGINE);
    double start = 0, end = 0;
    // A minute whose date falls in no candle is dropped.
    if (!CandlePeriod::getCandle(date, start, end, unit_, count_, kTradingDayOffset,
                                 kTradingWeekOffset))
        return;
    long long key = DateUtil::toUnixMs(start);
    if (key < fromMs_ || key > toMs_) return;
    auto found = candles_.find(key);
    bool first = found == candles_.end();
    Candle& c = first ? candles_[key] : found->second;
    if (first) {
        c.date = start;
        c.volume = 0;
    }
    merge(c.bid, m.bidOpen, m.bidHigh, m.bidLow, m.bidClose, first);
    merge(c.ask, m.askOpen, m.askHigh, m.askLow, m.askClose, first);
    // Volume is summed over every minute of the candle.
    c.volume += m.volume;
}

}  // namespace IntegrationTools
}  // namespace orvane3
