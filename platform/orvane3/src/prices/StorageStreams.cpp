/*
 * Provides the bid and ask stream objects for a tick or bar storage. Each stream shares ownership
 * of the storage's Data through a shared_ptr to const. It therefore reads the ticks or bars live,
 * sees every later addition, and keeps the data alive after the storage is gone. StreamBase
 * answers the descriptive properties from Data::info. TickStream and BarStream add the reads by
 * index, and each of these answers 0 outside 0..size()-1.
 */
#include <memory>

#include "prices/StorageData.h"

namespace orvane3 {

namespace {

template <class DataT>
class StreamBase : public TAddRefImpl<IPriceStream> {
public:
    StreamBase(std::shared_ptr<const DataT> data, bool bid) : data_(std::move(data)), bid_(bid) {}
    const char* instrument() const override { return data_->info.instrument.c_str(); }
    const char* barSize() const override { return data_->info.barSize.c_str(); }
    bool isBid() const override { return bid_; }
    int precision() const override { return data_->info.precision; }
    int displayPrecision() const override { return data_->info.displayPrecision; }
    double pipSize() const override { return data_->info.pipSize; }

protected:
    // The destructor is protected, so outside code cannot delete a stream directly.
    ~StreamBase() override = default;
    std::shared_ptr<const DataT> data_;
    bool bid_;
};

class TickStream : public StreamBase<TickPriceStorage::Data> {
public:
    using StreamBase::StreamBase;
    int size() const override { return static_cast<int>(data_->ticks.size()); }
    double date(int i) const override { return in(i) ? data_->ticks[i].date : 0; }
    // A tick has one price per side, so open, high, low and close all answer that price.
    double open(int i) const override { return price(i); }
    double high(int i) const override { return price(i); }
    double low(int i) const override { return price(i); }
    double close(int i) const override { return price(i); }
    double volume(int i) const override { return in(i) ? data_->ticks[i].volume : 0; }
    bool isTick() const override { return true; }

private:
    bool in(int i) const { return i >= 0 && i < size(); }
    double price(int i) const {
        if (!in(i)) return 0;
        return bid_ ? data_->ticks[i].bid : data_->ticks[i].ask;
    }
};

class BarStream : public StreamBase<BarPriceStorage::Data> {
public:
    using StreamBase::StreamBase;
    int size() const override { return static_cast<int>(data_->bars.size()); }
    double date(int i) const override { return in(i) ? data_->bars[i].date : 0; }
    double open(int i) const override { return price(i, 0); }
    double high(int i) const override { return price(i, 1); }
    double low(int i) const override { return price(i, 2); }
    double close(int i) const override { return price(i, 3); }
    double volume(int i) const override { return in(i) ? data_->bars[i].volume : 0; }
    bool isTick() const override { return false; }

private:
    bool in(int i) const { return i >= 0 && i < size(); }
    double price(int i, int which) const {
        // Ask prices start at slot 4 of prices. A bar's ask close is prices[4 + 3], and its bid
        // close is prices[0 + 3].
        return in(i) ? data_->bars[i].prices[(bid_ ? 0 : 4) + which] : 0;
    }
};

}  // namespace

IPriceStream* newTickStream(std::shared_ptr<const TickPriceStorage::Data> data, bool bid) {
    return new TickStream(std::move(data), bid);
}

IPriceStream* newBarStream(std::shared_ptr<const BarPriceStorage::Data> data, bool bid) {
    return new BarStream(std::move(data), bid);
}

}  // namespace orvane3
