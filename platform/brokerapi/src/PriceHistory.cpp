#include "PriceHistory.h"

#include <algorithm>
#include <limits>

namespace brokersim {
namespace {

TimeMs floorTo(TimeMs t, TimeMs len) { return (t / len - ((t % len) < 0)) * len; }

Bar tickBar(const Tick& t) { return Bar{t.time, t.bid, t.bid, t.bid, t.bid, t.ask, t.ask, t.ask, t.ask, t.volume}; }

// Merges an older bar into a newer aggregate.
void prepend(Bar& agg, const Bar& older) {
  agg.bidOpen = older.bidOpen;
  agg.askOpen = older.askOpen;
  agg.bidHigh = std::max(agg.bidHigh, older.bidHigh);
  agg.askHigh = std::max(agg.askHigh, older.askHigh);
  agg.bidLow = std::min(agg.bidLow, older.bidLow);
  agg.askLow = std::min(agg.askLow, older.askLow);
  agg.volume += older.volume;
}

// Bars of an hour and longer follow the trading day, which begins at 17:00 New York time (so a
// day's bar is the one a client charting in that zone with a 17:00 day start expects). In
// "trading time" (New York wall clock plus seven hours) every trading day begins at midnight.
constexpr TimeMs kHour = 3600000;

TimeMs toTrading(TimeMs utc) { return utc + newYorkOffset(utc) + 7 * kHour; }

// The hour repeated in autumn is read as its first (daylight time) occurrence and the hour skipped
// in spring as the hour after it, as the engine reads wall-clock times.
TimeMs fromTrading(TimeMs t) {
  const TimeMs local = t - 7 * kHour, daylight = local + 4 * kHour;
  return newYorkOffset(daylight) == -4 * kHour ? daylight : local + 5 * kHour;
}

// The market rests from Friday 17:00 to Sunday 17:00 New York time: the trading days of
// Saturday and Sunday.
bool isWeekend(TimeMs utc) {
  int d = weekday(toTrading(utc));
  return d == 0 || d == 6;
}

}  // namespace

TimeMs bucketStart(const TimeframeDef& tf, TimeMs t) {
  switch (tf.unit) {
    case BrokerTimeframeMinute: return floorTo(t, 60000LL * tf.size);  // New York is whole hours off UTC
    case BrokerTimeframeHour: return fromTrading(floorTo(toTrading(t), kHour * tf.size));
    case BrokerTimeframeDay: return fromTrading(floorTo(toTrading(t), kMsPerDay * tf.size));
    case BrokerTimeframeWeek: {  // the trading week begins with Monday's trading day
      TimeMs day = floorTo(toTrading(t), kMsPerDay);
      return fromTrading(day - (weekday(day) + 6) % 7 * kMsPerDay);
    }
    case BrokerTimeframeMonth: return fromTrading(monthStart(toTrading(t)));
    default: return t;
  }
}

TimeMs bucketEnd(const TimeframeDef& tf, TimeMs start) {
  switch (tf.unit) {
    case BrokerTimeframeMinute: return start + 60000LL * tf.size;
    case BrokerTimeframeHour: return fromTrading(toTrading(start) + kHour * tf.size);
    case BrokerTimeframeDay: return fromTrading(toTrading(start) + kMsPerDay * tf.size);
    case BrokerTimeframeWeek: return fromTrading(toTrading(start) + 7 * kMsPerDay);
    case BrokerTimeframeMonth: return fromTrading(nextMonthStart(toTrading(start)));
    default: return start + 1;
  }
}

void PriceHistory::add(const Tick& tick) {
  ticks_.push_back(tick);
  if (ticks_.size() > kTickMemory) ticks_.pop_front();
  TimeMs minute = floorTo(tick.time, 60000);
  if (minutes_.empty() || minutes_.back().start != minute) {
    Bar b = tickBar(tick);
    b.start = minute;
    minutes_.push_back(b);
    return;
  }
  Bar& b = minutes_.back();
  b.bidClose = tick.bid;
  b.askClose = tick.ask;
  b.bidHigh = std::max(b.bidHigh, tick.bid);
  b.askHigh = std::max(b.askHigh, tick.ask);
  b.bidLow = std::min(b.bidLow, tick.bid);
  b.askLow = std::min(b.askLow, tick.ask);
  b.volume += tick.volume;
}

std::vector<Bar> PriceHistory::snapshot(const TimeframeDef& tf, TimeMs from, TimeMs to, bool skipWeekends,
                                        int maxBars) const {
  std::vector<Bar> out;
  if (to <= 0) to = std::numeric_limits<TimeMs>::max() / 2;
  if (tf.unit == BrokerTimeframeTick) {
    for (auto it = ticks_.rbegin(); it != ticks_.rend() && static_cast<int>(out.size()) < maxBars; ++it) {
      if (it->time > to) continue;
      if (it->time < from) break;
      if (skipWeekends && isWeekend(it->time)) continue;
      out.push_back(tickBar(*it));
    }
    std::reverse(out.begin(), out.end());
    return out;
  }
  const bool weekendRule = skipWeekends && tf.unit != BrokerTimeframeWeek && tf.unit != BrokerTimeframeMonth;
  // Start with the last minute that can belong to a bucket starting at or before `to`.
  TimeMs lastBucketEnd = minutes_.empty() || minutes_.back().start <= to ? std::numeric_limits<TimeMs>::max()
                                                                          : bucketEnd(tf, bucketStart(tf, to));
  auto end = std::lower_bound(minutes_.begin(), minutes_.end(), lastBucketEnd,
                              [](const Bar& b, TimeMs t) { return b.start < t; });
  bool open = false;
  Bar agg{};
  for (auto it = std::make_reverse_iterator(end); it != minutes_.rend(); ++it) {
    TimeMs bucket = bucketStart(tf, it->start);
    if (open && bucket != agg.start) {
      out.push_back(agg);
      open = false;
      if (static_cast<int>(out.size()) >= maxBars) break;
    }
    if (bucket < from) break;
    if (bucket > to || (weekendRule && isWeekend(bucket))) continue;
    if (!open) {
      agg = *it;
      agg.start = bucket;
      open = true;
    } else {
      prepend(agg, *it);
    }
  }
  if (open && static_cast<int>(out.size()) < maxBars) out.push_back(agg);
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace brokersim
