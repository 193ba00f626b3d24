#pragma once
#include <deque>
#include <vector>

#include "Requests.h"
#include "ServerConfig.h"
#include "SimTime.h"

namespace brokersim {

struct Bar {
  TimeMs start;
  double bidOpen, bidHigh, bidLow, bidClose, askOpen, askHigh, askLow, askClose;
  int volume;
};

// The price history of one instrument, built from the same ticks the live feed delivers:
// minute bars for every bar timeframe and the latest ticks for t1. Session thread only.
class PriceHistory {
 public:
  static constexpr size_t kTickMemory = 5000;

  void add(const Tick& tick);  // ticks come in time order
  // Bars of the timeframe that start within [from, to] (0 = open), newest maxBars, oldest first.
  std::vector<Bar> snapshot(const TimeframeDef& tf, TimeMs from, TimeMs to, bool skipWeekends, int maxBars) const;
  size_t minuteBars() const { return minutes_.size(); }

 private:
  std::vector<Bar> minutes_;
  std::deque<Tick> ticks_;
};

TimeMs bucketStart(const TimeframeDef& tf, TimeMs t);
TimeMs bucketEnd(const TimeframeDef& tf, TimeMs start);  // start of the next bucket

}  // namespace brokersim
