#include "PriceFeed.h"

#include <cmath>

namespace brokersim {
namespace {

uint64_t splitmix(uint64_t& s) {
  uint64_t z = (s += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

double uniform(uint64_t& s) { return static_cast<double>(splitmix(s) >> 11) * (1.0 / 9007199254740992.0); }

double roundTo(double v, int digits) {
  double f = std::pow(10.0, digits);
  return std::round(v * f) / f;
}

}  // namespace

PriceFeed::PriceFeed(const InstrumentConfig& config, size_t index, size_t count, unsigned long long seed, TimeMs start,
                     int historyDays)
    : config_(config), start_(start), historyDays_(historyDays), mid_(config.price) {
  // Instruments tick in turn rather than all at the same instant; the last history tick is at or
  // before the start and the first live tick after it.
  anchor_ = start - config.tickMs + static_cast<TimeMs>(config.tickMs) * static_cast<TimeMs>(index + 1) /
                                        static_cast<TimeMs>(count == 0 ? 1 : count);
  liveRng_ = seed * 0x100000001B3ULL + index * 2 + 1;
  historyRng_ = seed * 0x100000001B3ULL + index * 2 + 2;
}

double PriceFeed::step(uint64_t& state) {
  // Sum of four uniforms: close enough to a normal step, and the same on every platform.
  double u = uniform(state) + uniform(state) + uniform(state) + uniform(state) - 2.0;
  return u * std::sqrt(3.0) * config_.volatilityPips * config_.pointSize;
}

Tick PriceFeed::quote(TimeMs time, double mid, uint64_t& state) {
  double spread = config_.spreadPips * config_.pointSize;
  Tick t;
  t.time = time;
  t.bid = roundTo(mid - spread / 2, config_.digits);
  t.ask = roundTo(t.bid + spread, config_.digits);
  t.volume = 1 + static_cast<int>(splitmix(state) % 5);
  return t;
}

void PriceFeed::buildHistory(PriceHistory& history) {
  if (!config_.ticks.empty()) {
    const std::vector<Tick>& ticks = config_.ticks;
    while (filePos_ < ticks.size() && ticks[filePos_].time < start_) history.add(ticks[filePos_++]);
    if (filePos_ == 0) history.add(ticks[filePos_++]);  // no history: the first tick opens the offer
    current_ = ticks[filePos_ - 1];
    return;
  }
  // Walk backwards from the configured price so the last history tick is exactly that price.
  const long n = std::min<long>(static_cast<long>(historyDays_ * kMsPerDay / config_.tickMs), 4000000L);
  std::vector<double> mids(static_cast<size_t>(n) + 1);
  double mid = config_.price;
  mids[n] = mid;
  for (long k = n - 1; k >= 0; --k) {
    mid -= step(historyRng_);
    if (mid < config_.pointSize * 10) mid = config_.pointSize * 10;
    mids[k] = mid;
  }
  for (long k = 0; k <= n; ++k) {
    Tick t = quote(anchor_ - (n - k) * static_cast<TimeMs>(config_.tickMs), mids[k], historyRng_);
    history.add(t);
    current_ = t;
  }
  mid_ = config_.price;
}

bool PriceFeed::hasNext() const { return config_.ticks.empty() || filePos_ < config_.ticks.size(); }

TimeMs PriceFeed::nextTime() const {
  if (!config_.ticks.empty()) return filePos_ < config_.ticks.size() ? config_.ticks[filePos_].time : INT64_MAX;
  return anchor_ + (step_ + 1) * static_cast<TimeMs>(config_.tickMs);
}

const Tick& PriceFeed::next() {
  if (!config_.ticks.empty()) {
    if (filePos_ < config_.ticks.size()) current_ = config_.ticks[filePos_++];
    return current_;
  }
  ++step_;
  mid_ += step(liveRng_);
  if (mid_ < config_.pointSize * 10) mid_ = config_.pointSize * 10;
  current_ = quote(anchor_ + step_ * static_cast<TimeMs>(config_.tickMs), mid_, liveRng_);
  return current_;
}

}  // namespace brokersim
