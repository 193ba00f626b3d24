#pragma once
// Wait/notify primitive for thread start-up, queue wake-ups and waits on
// asynchronous completions (broker login, table refresh, archive updates).
//
// A notification is latched: when nobody waits, it is kept for the next wait,
// so a notifier that runs between a waiter's look at its state and its wait
// cannot be lost. One wait consumes it (auto-reset). Waiters still check their
// own state afterwards: a latched notification may be older than the state
// they look at. Use waitFor with a predicate to wait for a state exactly.
// Any thread may call any operation.
#include <condition_variable>
#include <functional>
#include <mutex>

class RunnerEvent {
public:
    RunnerEvent() = default;
    RunnerEvent(const RunnerEvent&) = delete;
    RunnerEvent& operator=(const RunnerEvent&) = delete;

    // Wakes one waiting thread; with no waiter, the next wait returns at once.
    void notify();

    // Blocks until notified (true) or until timeoutMs has passed (false).
    // 0 means no limit. Consumes the notification it returns on.
    bool wait(int timeoutMs);

    // Blocks until ready() answers true or timeoutMs has passed (0: no limit);
    // answers the last ready(). ready() is called without the event's mutex
    // held, so it may take the notifier's own lock; the notifier must change
    // the state before it calls notify().
    bool waitFor(int timeoutMs, const std::function<bool()>& ready);

    // Drops a latched notification. Call before starting the operation whose
    // completion will be waited for, so an old notification cannot answer it.
    void reset();

private:
    std::mutex mu_;
    std::condition_variable cv_;
    bool signalled_ = false;  // guarded by mu_
};
