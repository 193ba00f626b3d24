#pragma once
#include <atomic>

// One period of a timer elapsed; called on the timer thread. The timer engine sets
// the done flag when it lets go of the callback (the timer was killed), so the owner
// knows the engine no longer refers to it.
class TimerCallback {
public:
    virtual ~TimerCallback() = default;
    virtual void onTimer(int timerId) = 0;

    void setDone() { done_.store(true); }
    bool isDone() const { return done_.load(); }

protected:
    TimerCallback() = default;
    TimerCallback(const TimerCallback&) = delete;
    TimerCallback& operator=(const TimerCallback&) = delete;

private:
    std::atomic<bool> done_{false};
};
