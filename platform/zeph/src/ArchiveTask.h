#pragma once
// A task of the client: today the only kind re-reads the instrument list.

#include <atomic>

#include "zeph/ZephTask.h"

namespace zeph {

class ArchiveTask : public IZephTask {
public:
    enum State { CREATED, QUEUED, RUNNING, FINISHED, CANCELLED };

    // Holds a reference to `callback` for its whole life. `owner` identifies
    // the client core that made it (compared, never followed).
    ArchiveTask(const void* owner, IZephTaskCallback* callback);

    long addRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    long release() override;

    const void* owner() const { return owner_; }
    IZephTaskCallback* callback() const { return callback_; }

    // REQUIRES: the owning core's mutex held.
    State state = CREATED;
    bool cancelRequested = false;

private:
    ~ArchiveTask() override;

    std::atomic<long> refs_{1};
    const void* const owner_;
    IZephTaskCallback* const callback_;
};

}  // namespace zeph
