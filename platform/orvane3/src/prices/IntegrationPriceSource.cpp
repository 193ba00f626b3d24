/*
 * Wraps a BarPriceStorage for integration use. The constructor builds the storage with the
 * engine's trading day and week offsets and an identifier made from instrument and period, and
 * every other method forwards to it. Bars go in through addBar and are read back through the
 * storage's bid and ask streams.
 */
#include "orvane3/IntegrationPriceSource.h"

#include <string>

namespace orvane3 {
namespace IntegrationTools {

namespace {
// The engine's own history convention (PriceStorage.h): a trading day that
// begins at 17:00 of the day before, weeks from Sunday 17:00.
const int kTradingDayOffset = -7;
const int kTradingWeekOffset = 0;
}  // namespace

PriceSource::PriceSource(const char* instrument, int instrumentId, const char* period,
                         int precision, double pointSize, int maxBars, int openPriceMode)
    : instrumentId_(instrumentId) {
    // Instrument and period are joined with a dash, and a null becomes empty: "ABC" and "m1" give
    // "ABC-m1", while a null instrument gives "-m1".
    std::string id = std::string(instrument ? instrument : "") + "-" + (period ? period : "");
    // The same precision is passed twice, and a negative maxBars is clamped to 0.
    storage_ = new BarPriceStorage(id.c_str(), instrument, period, openPriceMode,
                                   kTradingDayOffset, kTradingWeekOffset, precision, precision,
                                   pointSize, true, false, 0, maxBars > 0 ? maxBars : 0, 0);
}

// The source holds the storage through a reference, which is released here instead of deleted.
PriceSource::~PriceSource() { storage_->release(); }

const char* PriceSource::instrument() const { return storage_->instrument(); }
const char* PriceSource::period() const { return storage_->barSize(); }
bool PriceSource::isValid() const { return storage_->isValid(); }
int PriceSource::count() const { return storage_->size(); }

bool PriceSource::addBar(double date, double bidOpen, double bidHigh, double bidLow,
                         double bidClose, double askOpen, double askHigh, double askLow,
                         double askClose, double volume) {
    // A storage that reports itself invalid takes no bars, and the call answers false without
    // touching it.
    if (!storage_->isValid()) return false;
    return storage_->addBar(date, bidOpen, bidHigh, bidLow, bidClose, askOpen, askHigh, askLow,
                            askClose, volume);
}

IPriceStream* PriceSource::getBidPrices() { return storage_->getBidPrices(); }
IPriceStream* PriceSource::getAskPrices() { return storage_->getAskPrices(); }

}  // namespace IntegrationTools
}  // namespace orvane3
