#pragma once
// A bar storage: bars of one timeframe, each with a date (its candle's start),
// bid and ask open/high/low/close and a volume, kept in date order.
//
// Ticks build bars: a tick whose candle (CandlePeriod::getCandle with the
// storage's bar size and offsets) is the newest bar's candle updates that bar
// (high, low, close, volume); a tick of a later candle opens a new bar dated at
// that candle's start (open as the open-price mode says); a tick of an earlier
// candle than the newest bar's is refused. The newest bar is "within" the
// tick's candle when its date lies in [start, end), so loaded bars dated
// inside a candle rather than at its start are still continued.
//
// Loaded bars enter through addBar (any order: each goes to its date's place,
// replacing a bar of the same date) or insertBarFirst (older history, page by
// page).

#include <memory>

#include "orvane3/PriceStorage.h"

namespace orvane3 {

class BarPriceStorage : public PriceStorageBase {
public:
    // Starts with one reference owned by the creator. Arguments: PriceStorage.h.
    // An unknown bar size makes a storage that refuses ticks (isValid false).
    BarPriceStorage(const char* identifier, const char* instrument, const char* barSize,
                    int openPriceMode, int tradingDayOffset, int tradingWeekOffset,
                    int precision, int displayPrecision, double pipSize,
                    bool skipZeroPrices, bool acceptTicks, int lateLimit, int maxSize,
                    int volumeMode);

    const char* instrument() const override;
    int size() const override;
    double date(int i) const override;
    bool addTick(double date, double bid, double ask, double volume) override;

    const char* barSize() const;
    bool isValid() const { return unit_ >= 0; }

    // A loaded bar. A bar older than the newest goes to its date's place, a
    // bar with the date of a stored bar replaces it. Appending beyond the
    // maximum size drops the oldest bar. false for a date below 1.0.
    bool addBar(double date, double bidOpen, double bidHigh, double bidLow, double bidClose,
                double askOpen, double askHigh, double askLow, double askClose,
                double volume);
    // A bar older than every stored bar, put before them. A bar that is not
    // older still goes to its date's place (addBar). false for a date below
    // 1.0, and when the storage is at its maximum size.
    bool insertBarFirst(double date, double bidOpen, double bidHigh, double bidLow,
                        double bidClose, double askOpen, double askHigh, double askLow,
                        double askClose, double volume);

    struct Data;

private:
    ~BarPriceStorage() override = default;
    bool place(double date, const double prices[8], double volume, bool front);

    int openPriceMode_;
    int dayOffset_;
    int weekOffset_;
    int unit_;
    int count_;
    std::shared_ptr<Data> data_;
};

}  // namespace orvane3
