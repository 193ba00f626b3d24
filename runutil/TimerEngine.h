#pragma once
// The process-wide table of periodic timers, fired from a thread of its own.
// Reached through getInst(); finalize() stops and destroys it.
#include "velmar/interfaces/TimerCallback.h"

#include <cstdint>

class TimerEngine {
public:
    TimerEngine();
    TimerEngine(const TimerEngine&) = delete;
    TimerEngine& operator=(const TimerEngine&) = delete;
    virtual ~TimerEngine() = default;

    // Calls callback->onTimer every periodMs milliseconds, first one period
    // from now, on the timer thread. Answers the timer id (1, 2, 3, ... over
    // the life of the process, never reused), or -1 when the table is full or
    // the period is negative. The callback is not owned.
    virtual int setTimer(int periodMs, TimerCallback* callback) = 0;
    // Answers 1 and sets the callback's done flag when the timer existed,
    // else 0. Safe from inside the timer's own callback.
    virtual int killTimer(int timerId) = 0;

    // Creates the engine, and starts its thread, on first use. The first call
    // comes from one thread only (the strategy thread); later calls may come
    // from any thread.
    static TimerEngine* getInst();
    // Stops the timer thread and destroys the engine; timers left are dropped
    // without their done flag. Call once no other thread uses the engine.
    static void finalize();

protected:
    int32_t mLimit;  // most timers the table holds at once
};
