#pragma once
#include <cstdint>
#include <vector>

#include "PriceHistory.h"
#include "ServerConfig.h"

namespace brokersim {

// The ticks of one instrument: a tick file, or a random walk seeded from the server's seed and
// the instrument's position, so the same configuration always gives the same ticks. Ticks before
// the server's start time are history; the rest are the live feed. Session thread only.
class PriceFeed {
 public:
  PriceFeed(const InstrumentConfig& config, size_t index, size_t count, unsigned long long seed, TimeMs start,
            int historyDays);

  // Puts the history into `history`; afterwards current() is the offer's opening price.
  void buildHistory(PriceHistory& history);
  const Tick& current() const { return current_; }
  bool hasNext() const;
  TimeMs nextTime() const;
  const Tick& next();  // advances to the next live tick

 private:
  double step(uint64_t& state);
  Tick quote(TimeMs time, double mid, uint64_t& state);

  const InstrumentConfig& config_;
  const TimeMs start_;
  const int historyDays_;
  TimeMs anchor_;  // random walk: time of the last history tick
  uint64_t liveRng_, historyRng_;
  double mid_;
  long step_ = 0;
  size_t filePos_ = 0;
  Tick current_{};
};

}  // namespace brokersim
