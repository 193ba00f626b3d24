#pragma once
// Unbounded FIFO of pointers. Any thread may push; pop blocks while empty.
// The queue does not own what it holds: items left at destruction are dropped.
#include "runutil/RunnerEvent.h"

#include <deque>
#include <mutex>

template <class T>
class BlockingQueue {
public:
    BlockingQueue() = default;
    BlockingQueue(const BlockingQueue&) = delete;
    BlockingQueue& operator=(const BlockingQueue&) = delete;

    void push(T* item) {
        std::lock_guard<std::recursive_mutex> g(mu_);
        queue_.push_back(item);
        event_.notify();
    }

    // The oldest item, waiting up to timeoutMs (0: no limit) while the queue
    // is empty; null when nothing arrived in time.
    T* pop(int timeoutMs) {
        if (empty() && !event_.waitFor(timeoutMs, [this] { return !empty(); })) return nullptr;
        std::lock_guard<std::recursive_mutex> g(mu_);
        if (queue_.empty()) return nullptr;
        T* item = queue_.front();
        queue_.pop_front();
        return item;
    }

    int size() const {
        std::lock_guard<std::recursive_mutex> g(mu_);
        return static_cast<int>(queue_.size());
    }

    bool empty() const {
        std::lock_guard<std::recursive_mutex> g(mu_);
        return queue_.empty();
    }

private:
    std::deque<T*> queue_;  // guarded by mu_
    RunnerEvent event_;
    mutable std::recursive_mutex mu_;
};
