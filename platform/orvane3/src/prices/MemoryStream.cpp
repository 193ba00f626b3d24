/*
 * Keeps a price stream in memory as a vector of date, open, high, low, close and volume elements,
 * which callers fill and edit by index. Every read goes through at, so an index outside
 * 0..size()-1 reads as 0 instead of failing. The editing methods answer false or do nothing for
 * such an index.
 */
#include "orvane3/PriceStream.h"

#include <algorithm>

namespace orvane3 {

MemoryStream::MemoryStream(const char* instrument, const char* barSize, bool bid,
                           int precision, double pipSize)
    : instrument_(instrument ? instrument : ""),
      barSize_(barSize ? barSize : ""),
      bid_(bid),
      precision_(precision),
      pipSize_(pipSize) {}

// This is the one bounds check: it gives null for a negative index or for one at or past size().
const MemoryStream::Element* MemoryStream::at(int i) const {
    return i >= 0 && i < size() ? &elements_[i] : nullptr;
}

int MemoryStream::size() const { return static_cast<int>(elements_.size()); }
double MemoryStream::date(int i) const { return at(i) ? at(i)->date : 0; }
double MemoryStream::open(int i) const { return at(i) ? at(i)->open : 0; }
double MemoryStream::high(int i) const { return at(i) ? at(i)->high : 0; }
double MemoryStream::low(int i) const { return at(i) ? at(i)->low : 0; }
double MemoryStream::close(int i) const { return at(i) ? at(i)->close : 0; }
double MemoryStream::volume(int i) const { return at(i) ? at(i)->volume : 0; }

void MemoryStream::add(double date, double value) {
    // One value stands for all four prices, and volume is 0.
    elements_.push_back({date, value, value, value, value, 0});
}

void MemoryStream::addBar(double date, double open, double high, double low, double close,
                          double volume) {
    elements_.push_back({date, open, high, low, close, volume});
}

bool MemoryStream::set(int i, double value) {
    if (!at(i)) return false;
    Element& e = elements_[i];
    // The date and volume stay; only the four prices take the value.
    e.open = e.high = e.low = e.close = value;
    return true;
}

bool MemoryStream::setBar(int i, double open, double high, double low, double close,
                          double volume) {
    if (!at(i)) return false;
    double date = elements_[i].date;
    elements_[i] = {date, open, high, low, close, volume};
    return true;
}

void MemoryStream::truncate(int n) {
    // This only ever shortens: a negative n, or one at or past size(), leaves the stream as it is.
    if (n >= 0 && n < size()) elements_.resize(static_cast<size_t>(n));
}

void MemoryStream::dropFront(int n) {
    if (n <= 0) return;
    if (n >= size())
        elements_.clear();
    else
        elements_.erase(elements_.begin(), elements_.begin() + n);
}

// Binary search, which needs the elements sorted by date; add and addBar do not enforce that
// order. It answers the index of the first element dated at or after `date`, or size() when there
// is none. With dates 1, 2, 2, 3, a date of 2 gives 1 and a date of 5 gives 4.
int MemoryStream::lowerBound(double date) const {
    auto it = std::lower_bound(elements_.begin(), elements_.end(), date,
                               [](const Element& e, double d) { return e.date < d; });
    return static_cast<int>(it - elements_.begin());
}

}  // namespace orvane3
