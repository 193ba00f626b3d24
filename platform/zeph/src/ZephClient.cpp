/*
 * Implements the public client. It checks the creation arguments, hands out the core's instrument
 * and timeframe collections, and queues update tasks on a library thread that starts when first
 * needed. It reads minute bars straight from the cache directory. Task state lives in ClientCore
 * under its mutex: executeTask moves a task from CREATED to QUEUED, the loop moves it to RUNNING
 * and then to a final state, and cancelTask marks it according to where it is. Bars are served
 * only after an update has published the instrument list.
 */
#include "ZephClient.h"

#include <sys/stat.h>

#include <vector>

#include "ArchiveInstrument.h"
#include "BarFile.h"
#include "TextFields.h"
#include "ZephErrorImpl.h"

namespace zeph {

ZephClient::ZephClient(std::string host, int port, std::string cachePath)
    : host_(std::move(host)), port_(port),
      core_(std::make_shared<ClientCore>(std::move(cachePath))) {}

ZephClient::~ZephClient() {
    {
        std::lock_guard<std::mutex> lock(core_->mu);
        // stopping is set under the core mutex, so the loop cannot miss the notify between its
        // check and its wait.
        core_->stopping = true;
    }
    core_->wake.notify_all();
    std::lock_guard<std::mutex> lock(threadMu_);
    // No task was ever executed, so no thread exists.
    if (!thread_.joinable()) return;
    // Destroyed from a callback: the loop still runs below us and finishes on
    // its own (it holds the core).
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
    else
        thread_.join();
}

long ZephClient::release() {
    long left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

IZephInstruments* ZephClient::getInstruments(IZephError**) { return &core_->instruments; }

IZephTimeframes* ZephClient::getTimeframes() { return &core_->timeframes; }

bool ZephClient::areInstrumentsUpdated(IZephError** error) {
    const std::string path = instrumentsPath(core_->cachePath);
    FileStamp now;
    if (!stampOf(path, now)) {
        setError(error, "instruments file " + path + " is missing");
        return false;
    }
    std::lock_guard<std::mutex> lock(core_->mu);
    // True only when an update succeeded and the file still has the stamp recorded then; a missing
    // file is an error, not just false.
    return core_->loaded && core_->loadedStamp == now;
}

IZephTask* ZephClient::createUpdateInstrumentsTask(IZephTaskCallback* callback,
                                                   IZephError** error) {
    if (!callback) {
        setError(error, "an update task needs a callback");
        return nullptr;
    }
    // Starts with one reference, which the caller owns; the owner pointer ties the task to this
    // core.
    return new ArchiveTask(core_.get(), callback);
}

ArchiveTask* ZephClient::ownTask(IZephTask* task) const {
    ArchiveTask* t = dynamic_cast<ArchiveTask*>(task);
    // A task made by another client fails the owner check and is treated like no task at all.
    return t && t->owner() == core_.get() ? t : nullptr;
}

void ZephClient::startThread() {
    std::lock_guard<std::mutex> lock(threadMu_);
    // The thread starts on the first executeTask and serves every later one.
    if (thread_.joinable()) return;
    std::shared_ptr<ClientCore> core = core_;
    thread_ = std::thread([core] { core->runTasks(); });
}

bool ZephClient::executeTask(IZephTask* task, IZephError** error) {
    ArchiveTask* t = ownTask(task);
    if (!t) {
        setError(error, task ? "the task belongs to another client" : "no task to execute");
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(core_->mu);
        // A task runs at most once: queued, running, finished and cancelled tasks are all refused.
        if (t->state != ArchiveTask::CREATED) {
            setError(error, t->state == ArchiveTask::CANCELLED ? "the task was cancelled"
                                                                : "the task was already executed");
            return false;
        }
        t->state = ArchiveTask::QUEUED;
        // This reference belongs to the queue, and the loop drops it after the callback.
        t->addRef();
        core_->queue.push_back(t);
    }
    startThread();   // a thread started now finds the task queued
    core_->wake.notify_one();
    return true;
}

void ZephClient::cancelTask(IZephTask* task) {
    ArchiveTask* t = ownTask(task);
    if (!t) return;
    std::lock_guard<std::mutex> lock(core_->mu);
    switch (t->state) {
    case ArchiveTask::CREATED:
    case ArchiveTask::QUEUED:   // the loop reports it when it comes to it
        // A task cancelled while still CREATED can no longer be executed.
        t->state = ArchiveTask::CANCELLED;
        break;
    case ArchiveTask::RUNNING:
        // A running update finishes its read, and runUpdate checks this flag before publishing.
        t->cancelRequested = true;
        break;
    default:
        break;
    }
}

IZephBars* ZephClient::getBars(const char* instrument, const char* timeframe, double from,
                               double to, IZephError** error) {
    if (!instrument || !*instrument || !timeframe || !*timeframe) {
        setError(error, "bars need an instrument and a timeframe");
        return nullptr;
    }
    bool stored = false;
    // Only names in the fixed timeframe list pass, and the core builds that list as just "m1".
    for (int i = 0; i < core_->timeframes.size(); ++i)
        stored = stored || std::string(core_->timeframes.getName(i)) == timeframe;
    if (!stored) {
        setError(error, std::string("timeframe ") + timeframe + " is not stored in the archive");
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(core_->mu);
        if (!core_->loaded) {
            setError(error, "the instrument list has not been read: update the instruments first");
            return nullptr;
        }
    }
    if (!core_->instruments.find(instrument)) {
        setError(error, std::string("unknown instrument ") + instrument);
        return nullptr;
    }
    std::vector<ZephBar> bars;
    std::string why;
    // from and to are day counts since 1899-12-30, turned into milliseconds; the range is [from,
    // to).
    if (!readMinuteBars(minuteBarsPath(core_->cachePath, instrument), text::oleToUnixMs(from),
                        text::oleToUnixMs(to), bars, why)) {
        setError(error, std::string("no ") + timeframe + " data for " + instrument + ": " + why);
        return nullptr;
    }
    // The caller owns the list's single reference.
    return new BarList(std::move(bars));
}

IZeph* createZeph(const char* host, int port, const char* cachePath, IZephError** error,
                  int tradingDayOffset, int tradingWeekOffset) {
    std::string why;
    struct stat st;
    // The checks run in this order and only the first failure is reported; the cache path must
    // name an existing directory.
    if (!host || !*host) why = "archive host is empty";
    else if (port < 1 || port > 65535) why = "archive port " + std::to_string(port) + " is out of range";
    else if (tradingDayOffset < -23 || tradingDayOffset > 23)
        why = "trading day offset " + std::to_string(tradingDayOffset) + " is out of range";
    else if (tradingWeekOffset < -6 || tradingWeekOffset > 6)
        why = "trading week offset " + std::to_string(tradingWeekOffset) + " is out of range";
    else if (!cachePath || !*cachePath) why = "archive cache path is empty";
    else if (::stat(cachePath, &st) != 0 || !S_ISDIR(st.st_mode))
        why = std::string("archive cache path ") + cachePath + " is not a directory";
    if (!why.empty()) {
        setError(error, why);
        return nullptr;
    }
    return new ZephClient(host, port, cachePath);
}

}  // namespace zeph
