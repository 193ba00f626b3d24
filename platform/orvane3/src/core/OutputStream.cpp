/*
 * Edits and searches the deque of bars behind an indicator's output line; calls taking an index do
 * nothing or answer false when it is out of range.
 */
#include "core/OutputStream.h"

#include <algorithm>

namespace orvane3 {

OutputStream::OutputStream(const char* instrument, const char* barSize, bool bid, int precision,
                           double pipSize)
    : instrument_(instrument ? instrument : ""), barSize_(barSize ? barSize : ""), bid_(bid),
      precision_(precision), pipSize_(pipSize) {}

bool OutputStream::setBar(int i, double open, double high, double low, double close, double volume) {
    if (!ok(i)) return false;
    Item& it = items_[i];
    it.open = open;
    it.high = high;
    it.low = low;
    it.close = close;
    it.volume = volume;
    return true;
}

// Only shrinks: an n of size() or more, or a negative n, leaves the stream as it is.
void OutputStream::truncate(int n) {
    if (n >= 0 && n < size()) items_.resize(static_cast<size_t>(n));
}

void OutputStream::dropFront(int n) {
    if (n <= 0) return;
    if (n >= size())
        items_.clear();
    else
        items_.erase(items_.begin(), items_.begin() + n);
}

// Binary search, so dates must ascend: for dates 1, 2, 2, 5 a date of 2 gives 1 and 6 gives 4.
int OutputStream::lowerBound(double date) const {
    auto it = std::lower_bound(items_.begin(), items_.end(), date,
                               [](const Item& a, double d) { return a.date < d; });
    return static_cast<int>(it - items_.begin());
}

}  // namespace orvane3
