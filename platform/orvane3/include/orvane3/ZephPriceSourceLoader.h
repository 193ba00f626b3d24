#pragma once
// The integration kit's archive loader: fills price sources (PriceSource) with
// history from the price archive (zeph::IZeph) on a thread of its own.
//
// Dates are engine dates (the engine zone, DateUtil.h). The archive keeps
// minute bars in UTC; the loader converts and gathers them into the source's
// period with the engine's candles (trading-day offset -7, week offset 0, as
// PriceSource cuts them). A task for [from, to] adds the candles whose start
// lies in that range, each built from all its stored minutes; an empty range
// (to before from) adds nothing and is no error. Tick periods are not stored in
// the archive: such a task fails. The client's instrument list must have been
// read (an update task) before a run, since the archive serves listed
// instruments only.
//
// Threads: addLoadTask, executeAllTasksAsync, getErrorCount and getError may
// be called from any thread. A run reports on the kit's own thread:
// onLoadPriceSourcesStatus(tasks in the run, tasks done, action) before each
// task and once more at the end, then onLoadPriceSourcesCompleted() once. The
// errors of the run are ready when the completion is called. The callback
// must outlive the run; after onLoadPriceSourcesCompleted returns the loader
// never calls it again. A running loader holds a reference to itself, so the
// last outside reference may be dropped at any time (even from the callback).

#include "orvane3/IntegrationPriceSource.h"
#include "orvane3/Object.h"

namespace zeph {
class IZeph;
}

namespace orvane3 {
namespace IntegrationTools {

class IZephPriceSourceLoaderCallback {
public:
    virtual ~IZephPriceSourceLoaderCallback() = default;
    // `first`: tasks in the run; `second`: tasks done so far; `action`: what
    // the loader does now ("Loading EUR/USD H1", "Completed").
    virtual void onLoadPriceSourcesStatus(int first, int second, const char* action) = 0;
    virtual void onLoadPriceSourcesCompleted() = 0;
};

class ZephPriceSourceLoader : public IObject {
public:
    ORVANE3_INTERFACE(IObject, 0x6f7276616e653349ULL, 0x0000000000000001ULL)

    // A new loader (the caller owns the reference) that holds a reference to
    // `zeph`. null when either argument is null.
    static ZephPriceSourceLoader* create(zeph::IZeph* zeph, IZephPriceSourceLoaderCallback* callback);

    // Queues the filling of `source` (referenced until its task has run) for
    // [from, to], for the next run. false for a null source.
    virtual bool addLoadTask(PriceSource* source, double from, double to) = 0;
    // Starts every queued task on the kit's thread. false when nothing is
    // queued, a run is still going, or when called from the kit's thread.
    virtual bool executeAllTasksAsync() = 0;
    // The errors of the last run (each a new reference the caller releases;
    // null outside 0..count-1); none while a run has not yet completed.
    virtual int getErrorCount() const = 0;
    virtual IError* getError(int index) const = 0;
};

}  // namespace IntegrationTools
}  // namespace orvane3
