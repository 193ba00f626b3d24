#pragma once
// Base of every worker thread. Subclasses supply run(); stopping is
// cooperative: run() looks at isStopRequested().
//
// Destruction stops and joins the thread. A subclass whose run() touches its
// own members must call destroy() in its own destructor, because the base
// destructor runs after those members are gone.
#include "runutil/RunnerEvent.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class RunnerThread {
public:
    RunnerThread() = default;
    RunnerThread(const RunnerThread&) = delete;
    RunnerThread& operator=(const RunnerThread&) = delete;
    virtual ~RunnerThread();

    // Starts the thread and waits up to timeoutMs (0: no limit) until it runs.
    // False when the wait timed out; the thread may still come up later.
    bool start(int timeoutMs);
    void requestStop();
    bool isRunning() const { return running_.load() == 1; }
    bool isStopRequested() const { return stopRequested_.load() == 1; }
    // Waits for the thread to end and drops it. Not from the thread itself.
    void join();
    // requestStop() then join().
    void destroy();

protected:
    // The thread body.
    virtual int run() = 0;

private:
    int _run();

    std::atomic<uint32_t> running_{0};        // 0 idle, 1 running
    std::atomic<uint32_t> stopRequested_{0};  // set once, never cleared
    std::shared_ptr<std::thread> thread_;     // guarded by startMutex_
    std::mutex startMutex_;
    RunnerEvent started_;
};
