/*
 * A task holds its callback from construction until destruction, and deletes itself when release
 * drops the last reference.
 */
#include "ArchiveTask.h"

namespace zeph {

ArchiveTask::ArchiveTask(const void* owner, IZephTaskCallback* callback)
    : owner_(owner), callback_(callback) {
    callback_->addRef();
}

ArchiveTask::~ArchiveTask() { callback_->release(); }

long ArchiveTask::release() {
    long left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

}  // namespace zeph
