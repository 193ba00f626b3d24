#pragma once
// Asynchronous work of the archive client (today: updating the instrument
// list). A task is created by the client for a callback, started with
// IZeph::executeTask and runs on the library's own thread; exactly one of the
// callback's three operations is called for an executed task, on that thread.

#include "zeph/ZephError.h"

namespace zeph {

class IZephTask {
public:
    // Reference counted like every library object; the creator owns one
    // reference. The client keeps its own while the task is queued or runs.
    virtual long addRef() = 0;
    virtual long release() = 0;

protected:
    virtual ~IZephTask() = default;
};

// Implemented by the library's user. The task holds a reference to its
// callback from its creation until it is destroyed, so the count must be
// thread-safe.
class IZephTaskCallback {
public:
    virtual long addRef() = 0;
    virtual long release() = 0;
    virtual ~IZephTaskCallback() = default;

    // The callback receives a reference to `error` and releases it, like
    // every error the library hands out.
    virtual void onTaskFailed(IZephTask* task, IZephError* error) = 0;
    virtual void onTaskCompleted(IZephTask* task) = 0;
    // The task was cancelled before it finished, or the client was destroyed
    // while the task waited.
    virtual void onTaskCanceled(IZephTask* task) = 0;
};

}  // namespace zeph
