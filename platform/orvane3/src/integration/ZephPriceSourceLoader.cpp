#include "orvane3/ZephPriceSourceLoader.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "integration/CandleGatherer.h"
#include "orvane3/CandlePeriod.h"
#include "orvane3/DateUtil.h"
#include "zeph/Zeph.h"

namespace orvane3 {
namespace IntegrationTools {

namespace {

const int kTradingDayOffset = -7;   // as CandleGatherer and PriceSource
const int kTradingWeekOffset = 0;

struct LoadTask {
    PriceSource* source;   // one reference held
    double from;
    double to;
};

IError* archiveError(const std::string& text) {
    return ErrorFactory::create(STAGE_ENGINE, CODE_GENERIC, text.c_str());
}

class ZephLoaderImpl : public TAddRefImpl<ZephPriceSourceLoader> {
public:
    ZephLoaderImpl(zeph::IZeph* zeph, IZephPriceSourceLoaderCallback* callback)
        : zeph_(zeph), callback_(callback) {
        zeph_->addRef();
    }

    bool addLoadTask(PriceSource* source, double from, double to) override {
        if (!source) return false;
        source->addRef();
        std::lock_guard<std::mutex> lock(mu_);
        pending_.push_back({source, from, to});
        return true;
    }

    bool executeAllTasksAsync() override {
        std::unique_lock<std::mutex> lock(mu_);
        if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id()) return false;
        if (running_ && !reported_) return false;
        // A run that has reported its completion is only finishing its call.
        idle_.wait(lock, [this] { return !running_; });
        if (pending_.empty()) return false;
        if (thread_.joinable()) thread_.join();
        std::vector<LoadTask> tasks;
        tasks.swap(pending_);
        clearErrors();
        running_ = true;
        reported_ = false;
        addRef();   // the run's own, released as its last act
        thread_ = std::thread(&ZephLoaderImpl::run, this, std::move(tasks));
        return true;
    }

    int getErrorCount() const override {
        std::lock_guard<std::mutex> lock(mu_);
        return static_cast<int>(errors_.size());
    }

    IError* getError(int index) const override {
        std::lock_guard<std::mutex> lock(mu_);
        if (index < 0 || index >= static_cast<int>(errors_.size())) return nullptr;
        errors_[index]->addRef();
        return errors_[index];
    }

private:
    ~ZephLoaderImpl() override {
        // Reached once the run released its reference, i.e. at its very end,
        // or on the kit's thread itself (the run held the last reference).
        if (thread_.joinable()) {
            if (thread_.get_id() == std::this_thread::get_id())
                thread_.detach();
            else
                thread_.join();
        }
        for (LoadTask& t : pending_) t.source->release();
        clearErrors();
        zeph_->release();
    }

    // REQUIRES: mu_ held, or no other thread left.
    void clearErrors() {
        for (IError* e : errors_) e->release();
        errors_.clear();
    }

    void run(std::vector<LoadTask> tasks) {
        const int total = static_cast<int>(tasks.size());
        for (int i = 0; i < total; ++i) {
            PriceSource* source = tasks[i].source;
            std::string action = std::string("Loading ") + source->instrument() + " " +
                                 source->period();
            callback_->onLoadPriceSourcesStatus(total, i, action.c_str());
            IError* error = load(source, tasks[i].from, tasks[i].to);
            source->release();
            if (error) {
                std::lock_guard<std::mutex> lock(mu_);
                errors_.push_back(error);
            }
        }
        callback_->onLoadPriceSourcesStatus(total, total, "Completed");
        {
            std::lock_guard<std::mutex> lock(mu_);
            reported_ = true;
        }
        callback_->onLoadPriceSourcesCompleted();
        {
            std::lock_guard<std::mutex> lock(mu_);
            running_ = false;
        }
        idle_.notify_all();
        release();   // may destroy the loader: nothing of it is touched after
    }

    // Fills `source`; answers the failure as a new error, or null.
    IError* load(PriceSource* source, double from, double to) {
        const std::string label = std::string(source->instrument()) + " " + source->period();
        int unit = 0, count = 0;
        if (!source->isValid() || !CandlePeriod::parsePeriod(source->period(), unit, count))
            return archiveError(label + ": unknown period");
        if (unit == CandlePeriod::UNIT_TICK)
            return archiveError(label + ": tick history is not stored in the archive");
        // The candle holding `to` is read whole; no candle (a date outside the
        // calendar) or a reversed range means nothing to load.
        double lastStart = 0, end = 0;
        if (!(to >= from) ||
            !CandlePeriod::getCandle(to, lastStart, end, unit, count, kTradingDayOffset,
                                     kTradingWeekOffset))
            return nullptr;
        const double fromUtc = DateUtil::DateConvertTz(from, DateUtil::ZONE_ENGINE, DateUtil::ZONE_UTC);
        const double endUtc = DateUtil::DateConvertTz(end, DateUtil::ZONE_ENGINE, DateUtil::ZONE_UTC);
        zeph::IZephError* zerror = nullptr;
        zeph::IZephBars* bars = zeph_->getBars(source->instrument(), "m1", fromUtc, endUtc, &zerror);
        if (!bars) {
            std::string text = label + ": " + (zerror ? zerror->getText() : "the archive answered nothing");
            if (zerror) zerror->release();
            return archiveError(text);
        }
        CandleGatherer gatherer(unit, count, from, to);
        for (int i = 0; i < bars->size(); ++i) gatherer.add(*bars->get(i));
        bars->release();
        for (const auto& entry : gatherer.candles()) {
            const CandleGatherer::Candle& c = entry.second;
            source->addBar(c.date, c.bid[0], c.bid[1], c.bid[2], c.bid[3], c.ask[0], c.ask[1],
                           c.ask[2], c.ask[3], c.volume);
        }
        return nullptr;
    }

    zeph::IZeph* const zeph_;                        // one reference held
    IZephPriceSourceLoaderCallback* const callback_;
    mutable std::mutex mu_;
    std::condition_variable idle_;       // running_ became false
    std::vector<LoadTask> pending_;      // GUARDED_BY mu_
    std::vector<IError*> errors_;        // GUARDED_BY mu_; references held
    bool running_ = false;               // GUARDED_BY mu_
    bool reported_ = false;              // GUARDED_BY mu_: the run called its completion
    std::thread thread_;                 // GUARDED_BY mu_
};

}  // namespace

ZephPriceSourceLoader* ZephPriceSourceLoader::create(zeph::IZeph* zeph,
                                                     IZephPriceSourceLoaderCallback* callback) {
    if (!zeph || !callback) return nullptr;
    return new ZephLoaderImpl(zeph, callback);
}

}  // namespace IntegrationTools
}  // namespace orvane3
