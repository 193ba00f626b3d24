#pragma once
// An indicator's output line. Like MemoryStream, and it can also drop its
// oldest elements cheaply, which an indicator needs when its source keeps a
// bounded number of elements and drops the oldest as new ones arrive.

#include "orvane3/PriceStream.h"

#include <deque>
#include <string>

namespace orvane3 {

class OutputStream : public TAddRefImpl<IWritableStream> {
public:
    OutputStream(const char* instrument, const char* barSize, bool bid, int precision, double pipSize);

    int size() const override { return static_cast<int>(items_.size()); }
    double date(int i) const override { return ok(i) ? items_[i].date : 0; }
    double open(int i) const override { return ok(i) ? items_[i].open : 0; }
    double high(int i) const override { return ok(i) ? items_[i].high : 0; }
    double low(int i) const override { return ok(i) ? items_[i].low : 0; }
    double close(int i) const override { return ok(i) ? items_[i].close : 0; }
    double volume(int i) const override { return ok(i) ? items_[i].volume : 0; }
    const char* instrument() const override { return instrument_.c_str(); }
    const char* barSize() const override { return barSize_.c_str(); }
    bool isBid() const override { return bid_; }
    bool isTick() const override { return false; }
    int precision() const override { return precision_; }
    int displayPrecision() const override { return precision_; }
    double pipSize() const override { return pipSize_; }

    void add(double date, double value) override { addBar(date, value, value, value, value, 0); }
    void addBar(double date, double open, double high, double low, double close,
                double volume) override {
        items_.push_back({date, open, high, low, close, volume});
    }
    bool set(int i, double value) override { return setBar(i, value, value, value, value, volume(i)); }
    bool setBar(int i, double open, double high, double low, double close, double volume) override;
    void truncate(int n) override;

    // Drops the first n elements.
    void dropFront(int n);
    // Index of the first element dated at or after `date` (size() when none).
    int lowerBound(double date) const;

protected:
    ~OutputStream() override = default;

private:
    struct Item {
        double date, open, high, low, close, volume;
    };
    bool ok(int i) const { return i >= 0 && i < size(); }

    std::deque<Item> items_;
    std::string instrument_;
    std::string barSize_;
    bool bid_;
    int precision_;
    double pipSize_;
};

}  // namespace orvane3
