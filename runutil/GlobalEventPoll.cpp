/*
 * Collects global events raised on any thread into a mutex-guarded FIFO that a reader drains with
 * empty, front and pop. Each call locks alone, so empty() answering false does not promise that
 * pop() returns an event if another reader takes it first.
 */
#include "runutil/GlobalEventPoll.h"

#include "runutil/TimeUtil.h"

void GlobalEventPoll::onGlobalEvent(int code, const char* text) {
    // Converts microseconds to the whole seconds GlobalEventInfo stores; for example 5,250,000
    // becomes 5.
    int32_t now = static_cast<int32_t>(TimeUtil::getTime() / 1000000);
    // A null text is stored as an empty string. The event is built before locking, so the lock
    // covers only the push.
    GlobalEventInfoPtr info = std::make_shared<GlobalEventInfo>(code, text ? text : "", now);
    std::lock_guard<std::mutex> g(mu_);
    queue_.push_back(info);
}

bool GlobalEventPoll::empty() const {
    std::lock_guard<std::mutex> g(mu_);
    return queue_.empty();
}

GlobalEventInfoPtr GlobalEventPoll::front() const {
    std::lock_guard<std::mutex> g(mu_);
    return queue_.empty() ? GlobalEventInfoPtr() : queue_.front();
}

GlobalEventInfoPtr GlobalEventPoll::pop() {
    std::lock_guard<std::mutex> g(mu_);
    if (queue_.empty()) return GlobalEventInfoPtr();
    GlobalEventInfoPtr info = queue_.front();
    queue_.pop_front();
    return info;
}
