/*
 * Holds operator commands delivered on any thread in a mutex-guarded FIFO that a reader drains
 * with empty, front and pop. Each call locks alone, so a true from empty() can be stale by the
 * next call.
 */
#include "runutil/ProcessCommandPoll.h"

void ProcessCommandPoll::onCommand(const ProcessCommandPtr& command) {
    std::lock_guard<std::mutex> g(mu_);
    queue_.push_back(command);
}

bool ProcessCommandPoll::empty() const {
    std::lock_guard<std::mutex> g(mu_);
    return queue_.empty();
}

ProcessCommandPtr ProcessCommandPoll::front() const {
    std::lock_guard<std::mutex> g(mu_);
    return queue_.empty() ? ProcessCommandPtr() : queue_.front();
}

ProcessCommandPtr ProcessCommandPoll::pop() {
    std::lock_guard<std::mutex> g(mu_);
    if (queue_.empty()) return ProcessCommandPtr();
    ProcessCommandPtr command = queue_.front();
    queue_.pop_front();
    return command;
}
