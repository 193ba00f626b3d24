#pragma once
// The price-archive client.
//
// The archive is a local directory (the cache path) holding an instruments file
// and stored minute bars; its format is described in docs/archive.md. The host
// and port name the archive server and are kept, but this library opens no
// connection: everything it serves comes from the cache path.
//
// Every operation is safe from any thread. Tasks run on one thread of the
// library per client, started by the first executed task and stopped when the
// client is destroyed (tasks still waiting then are reported cancelled).

#include "zeph/ZephBars.h"
#include "zeph/ZephError.h"
#include "zeph/ZephInstruments.h"
#include "zeph/ZephTask.h"

namespace zeph {

class IZeph {
public:
    // The creator owns one reference; the last release destroys the client,
    // which waits for the task it is running (unless the release happens on
    // the library's own thread, from a callback).
    virtual long addRef() = 0;
    virtual long release() = 0;

    // The instrument collection (owned by the client, see ZephInstruments.h).
    // Empty until an update task has read the instruments file. This library
    // always has one to give: the error slot is never filled.
    virtual IZephInstruments* getInstruments(IZephError** error) = 0;
    // The timeframes whose bars the archive stores (owned by the client).
    virtual IZephTimeframes* getTimeframes() = 0;
    // true when the instrument list has been read and the instruments file
    // has not changed since. A missing instruments file answers false with an
    // error.
    virtual bool areInstrumentsUpdated(IZephError** error) = 0;

    // A new task that re-reads the instrument list and then calls `callback`
    // (which it holds a reference to). The caller owns the task.
    virtual IZephTask* createUpdateInstrumentsTask(IZephTaskCallback* callback,
                                                   IZephError** error) = 0;
    // Queues the task for the library's thread. false with an error for a
    // null task, a task of another client, or one already executed or
    // cancelled.
    virtual bool executeTask(IZephTask* task, IZephError** error) = 0;
    // A task that waits is reported cancelled instead of running; a running
    // update is reported cancelled and its result dropped; a task not yet
    // executed can no longer be; a finished task is left alone.
    virtual void cancelTask(IZephTask* task) = 0;

    // The stored bars of `instrument` in `timeframe` (one of getTimeframes)
    // whose start lies in [from, to), dates in UTC as days since 1899-12-30.
    // A range holding no bar answers an empty list. Fails for an instrument not
    // in the instrument list, a timeframe not stored, missing or malformed data.
    // Reads the data on the calling thread; the caller owns the answer.
    virtual IZephBars* getBars(const char* instrument, const char* timeframe, double from,
                               double to, IZephError** error) = 0;

    virtual const char* getHost() const = 0;
    virtual int getPort() const = 0;
    virtual const char* getCachePath() const = 0;

protected:
    virtual ~IZeph() = default;
};

// Creates a client for the archive at host:port whose data lie in the
// directory `cachePath`. `tradingDayOffset` (hours, -23..23) and
// `tradingWeekOffset` (days, -6..6) tell how the caller cuts trading days and
// weeks (-7 and 0 for the engine); minute bars need no such cut, so they are
// only checked. null with an error for an empty host, a port outside
// 1..65535, an offset out of range, or a cache path that is not a directory.
IZeph* createZeph(const char* host, int port, const char* cachePath, IZephError** error,
                  int tradingDayOffset, int tradingWeekOffset);

}  // namespace zeph
