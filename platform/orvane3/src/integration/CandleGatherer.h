#pragma once
// Gathers the archive's UTC minute bars into the engine candles of one period.

#include <map>

#include "zeph/ZephBars.h"

namespace orvane3 {
namespace IntegrationTools {

class CandleGatherer {
public:
    // `unit`, `count`: a parsed bar period (not ticks). Candles whose start,
    // in the engine zone, lies outside [from, to] are dropped.
    CandleGatherer(int unit, int count, double from, double to);

    // Minute bars in ascending UTC order.
    void add(const zeph::ZephBar& minute);

    struct Candle {
        double date;   // engine zone
        double bid[4], ask[4];   // open, high, low, close
        double volume;
    };
    // Keyed by the candle's start in ms since 1970: an autumn hour that the
    // engine zone repeats folds into one candle instead of going backwards.
    const std::map<long long, Candle>& candles() const { return candles_; }

private:
    const int unit_;
    const int count_;
    const long long fromMs_;
    const long long toMs_;
    std::map<long long, Candle> candles_;
};

}  // namespace IntegrationTools
}  // namespace orvane3
