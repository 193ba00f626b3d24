#pragma once
// What a client shares with its library thread. The thread holds the core
// through a shared_ptr, so a client destroyed from inside a callback (on that
// very thread) leaves the loop a live core to finish with.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

#include "ArchiveTask.h"
#include "InstrumentCollection.h"

namespace zeph {

// Identifies one version of a file: a rewritten file differs in one of these.
struct FileStamp {
    long long mtimeSec = 0;
    long long mtimeNsec = 0;
    long long size = 0;
    unsigned long long inode = 0;
    bool operator==(const FileStamp& o) const {
        return mtimeSec == o.mtimeSec && mtimeNsec == o.mtimeNsec && size == o.size &&
               inode == o.inode;
    }
};

// false when the file cannot be examined.
bool stampOf(const std::string& path, FileStamp& stamp);

class ClientCore {
public:
    explicit ClientCore(std::string cachePath);
    ~ClientCore();

    const std::string cachePath;
    InstrumentCollection instruments;
    TimeframeList timeframes;   // fixed at construction

    std::mutex mu;
    std::condition_variable wake;            // a task queued, or stopping
    std::deque<ArchiveTask*> queue;          // GUARDED_BY mu; each holds a reference
    bool stopping = false;                   // GUARDED_BY mu
    bool loaded = false;                     // GUARDED_BY mu: an update has succeeded
    FileStamp loadedStamp;                   // GUARDED_BY mu: the file it read

    // The library thread's loop; returns once stopping and the queue is empty.
    void runTasks();

private:
    void runUpdate(ArchiveTask* task);
};

}  // namespace zeph
