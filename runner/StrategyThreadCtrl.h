#pragma once
// Controller of the strategy loop thread. It publishes that thread process-wide as
// the main thread (where engine callbacks are marshalled to), holds it back while the
// runner is being prepared, keeps the loop alive while the runner runs and fails the
// strategy when an event fails.
//
// The loop calls it on the strategy thread. Destroy it on the thread that tears the
// run down, after the loop thread has called onThreadStarted (getMainThread() shows
// it) or when no thread was started; neither runner nor thread is owned.
#include "runutil/IThreadCtrl.h"

#include <atomic>
#include <string>

class LoopThread;
class Velmar;

class StrategyThreadCtrl : public IThreadCtrl {
public:
    StrategyThreadCtrl() = default;
    StrategyThreadCtrl(const StrategyThreadCtrl&) = delete;
    StrategyThreadCtrl& operator=(const StrategyThreadCtrl&) = delete;
    // Requests the thread's stop, removes itself as its controller (waiting for a
    // controller call in progress) and clears the main thread if it is that thread.
    ~StrategyThreadCtrl() override;

    void setRunner(Velmar* runner) { runner_ = runner; }
    Velmar* getRunner() const { return runner_; }

    // Blocks in 50 ms steps while the runner is being prepared; events posted
    // meanwhile wait in the queue. Always true.
    bool onThreadStarted(LoopThread* thread, std::string& error) override;
    void onThreadFinished() override;
    // True while a runner is set and running.
    bool onIdle(std::string& error) override;
    // Fails a running strategy; always false, so any failed event ends the loop.
    bool processError(const std::string& error) override;

    // The loop thread of the run, or null before it started and after its
    // controller was destroyed. Any thread.
    static LoopThread* getMainThread();

private:
    Velmar* runner_ = nullptr;
    std::atomic<LoopThread*> thread_{nullptr};  // set on the loop thread, read by the destructor
};
