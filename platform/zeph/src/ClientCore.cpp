/*
 * Runs the client's task queue on the library thread and performs the instrument update. runTasks
 * takes each task off the queue under the core mutex and decides whether it is cancelled or
 * running. It then calls the callback outside the lock and drops the queue's reference. runUpdate
 * reads the file without the lock, and it publishes the list and its stamp only when the task was
 * not cancelled meanwhile.
 */
#include "ClientCore.h"

#include <sys/stat.h>

#include <vector>

#include "ArchiveInstrument.h"
#include "ZephErrorImpl.h"

namespace zeph {

bool stampOf(const std::string& path, FileStamp& stamp) {
    struct stat st;
    // Nanosecond modification time, size and inode together let a rewrite within the same second
    // still change the stamp.
    if (::stat(path.c_str(), &st) != 0) return false;
    stamp.mtimeSec = static_cast<long long>(st.st_mtim.tv_sec);
    stamp.mtimeNsec = static_cast<long long>(st.st_mtim.tv_nsec);
    stamp.size = static_cast<long long>(st.st_size);
    stamp.inode = static_cast<unsigned long long>(st.st_ino);
    return true;
}

ClientCore::ClientCore(std::string path)
    : cachePath(std::move(path)), timeframes(std::vector<std::string>{"m1"}) {}

ClientCore::~ClientCore() {
    // Only reached after the loop drained the queue, or when no thread ran.
    for (ArchiveTask* t : queue) t->release();
}

void ClientCore::runTasks() {
    for (;;) {
        ArchiveTask* task = nullptr;
        bool cancelled = false;
        {
            std::unique_lock<std::mutex> lock(mu);
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            // The wait ends only on stopping or on a queued task, so an empty queue here means
            // stopping with nothing left.
            if (queue.empty()) return;
            task = queue.front();
            queue.pop_front();
            // Once stopping, every task still queued is reported as cancelled instead of being
            // run.
            if (stopping) task->state = ArchiveTask::CANCELLED;
            cancelled = task->state == ArchiveTask::CANCELLED;
            if (!cancelled) task->state = ArchiveTask::RUNNING;
        }
        if (cancelled)
            task->callback()->onTaskCanceled(task);
        else
            runUpdate(task);
        task->release();
    }
}

void ClientCore::runUpdate(ArchiveTask* task) {
    const std::string path = instrumentsPath(cachePath);
    // The stamp is taken before reading: a file rewritten meanwhile then
    // counts as changed, never as read.
    FileStamp stamp;
    bool stamped = stampOf(path, stamp);
    std::vector<InstrumentData> list;
    std::string error;
    bool ok = readInstrumentsFile(path, list, error);
    bool cancelled = false;
    {
        std::lock_guard<std::mutex> lock(mu);
        // A cancel that arrives while the file is being read is seen only here, and the read
        // result is then discarded.
        cancelled = task->cancelRequested;
        task->state = cancelled ? ArchiveTask::CANCELLED : ArchiveTask::FINISHED;
        if (!cancelled && ok) {
            instruments.publish(list);
            // A list read from a file that could not be stamped is published, but it leaves loaded
            // false.
            loaded = stamped;
            loadedStamp = stamp;
        }
    }
    if (cancelled) {
        task->callback()->onTaskCanceled(task);
    } else if (ok) {
        task->callback()->onTaskCompleted(task);
    } else {
        task->callback()->onTaskFailed(task, new ZephErrorImpl(error));
    }
}

}  // namespace zeph
