#pragma once
// The thread that runs IThreadEvents one at a time, in the order addEvent
// accepted them, steered by an IThreadCtrl. In a run this is the strategy
// thread, the only thread that calls into a strategy instance.
#include "runutil/BlockingQueue.h"
#include "runutil/IThreadCtrl.h"
#include "runutil/IThreadEvent.h"
#include "runutil/RunnerThread.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class LoopThread : public RunnerThread {
public:
    LoopThread() = default;
    ~LoopThread() override;

    // Any thread. The controller is not owned; set it before start and remove
    // it only after a stop request. Removing it waits for a controller call
    // in progress to end.
    void setController(IThreadCtrl* ctrl);
    IThreadCtrl* getController();

    // Any thread. False when the thread is not running: the event stays with
    // the caller. True: the loop will call the event's release().
    bool addEvent(IThreadEvent* event);

    // Microseconds since 1970 at which the event now being processed started;
    // 0 while no event is being processed. Any thread, no lock.
    int64_t getActiveCallTime() const { return activeCallTime_.load(); }

protected:
    int run() override;

private:
    enum class PassEnd { Normal, Fatal, ControllerGone };

    PassEnd eventLoop();
    // Each asks the controller under ctrlMutex_. gone is set when the
    // controller the loop started with has been removed.
    bool askIdle(bool& gone);
    bool askProcessError(bool& gone);

    IThreadCtrl* ctrl_ = nullptr;  // guarded by ctrlMutex_
    BlockingQueue<IThreadEvent> queue_;
    std::recursive_mutex ctrlMutex_;
    std::atomic<int64_t> activeCallTime_{0};
    std::string error_;      // loop thread only; never cleared by the loop
    bool controlled_ = false;  // loop thread only: a controller was set at start
};
