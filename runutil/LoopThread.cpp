/*
 * Runs a LoopThread's body. run() asks the controller to start, then repeats passes of eventLoop,
 * each popping and processing events one at a time. Every controller call is made under
 * ctrlMutex_. controlled_ records whether a controller existed at start, so a later null is read
 * as removal. After the last pass onThreadFinished runs unless the controller was removed.
 */
#include "runutil/LoopThread.h"

#include "runutil/Logging.h"
#include "runutil/TimeUtil.h"

namespace {
// The loop waits in slices so that stop requests and controller decisions are
// seen at least this often while idle.
const int POP_SLICE_MS = 2000;
// A backlog above this many queued events is reported on every pop.
const int QUEUE_WARN_SIZE = 100;
}  // namespace

LoopThread::~LoopThread() { destroy(); }

void LoopThread::setController(IThreadCtrl* ctrl) {
    std::lock_guard<std::recursive_mutex> g(ctrlMutex_);
    ctrl_ = ctrl;
}

IThreadCtrl* LoopThread::getController() {
    std::lock_guard<std::recursive_mutex> g(ctrlMutex_);
    return ctrl_;
}

bool LoopThread::addEvent(IThreadEvent* event) {
    if (!isRunning()) return false;
    LOG_DEBUG("Put event [ " << event->getName() << ", " << static_cast<const void*>(event) << "] to loop "
                             << queue_.size());
    queue_.push(event);
    return true;
}

// With no controller, a loop that started with one treats the null as removal (gone set, answer
// false), and a loop that never had one keeps going.
bool LoopThread::askIdle(bool& gone) {
    std::lock_guard<std::recursive_mutex> g(ctrlMutex_);
    if (!ctrl_) {
        gone = controlled_;
        return !gone;
    }
    return ctrl_->onIdle(error_);
}

bool LoopThread::askProcessError(bool& gone) {
    std::lock_guard<std::recursive_mutex> g(ctrlMutex_);
    if (!ctrl_) {
        // Without a controller a failed event is ignored.
        gone = controlled_;
        return !gone;
    }
    return ctrl_->processError(error_);
}

// A pass ends Normal when the controller declines more work or no event arrives within
// POP_SLICE_MS. For example, an empty queue returns after 2000 ms, so run() can check the stop
// request again.
LoopThread::PassEnd LoopThread::eventLoop() {
    int count = 0;
    for (;;) {
        bool gone = false;
        if (!askIdle(gone)) {
            if (gone) return PassEnd::ControllerGone;
            break;
        }
        IThreadEvent* event = queue_.pop(POP_SLICE_MS);
        if (!event) break;
        // This is the size left after the pop; for example, 101 remaining logs a warning on each
        // pop until the size falls to 100.
        int remaining = queue_.size();
        if (remaining > QUEUE_WARN_SIZE) LOG_WARN("Loop qsize is " << remaining);

        // activeCallTime_ is nonzero only while processEvent runs, so other threads can see how
        // long the current event has taken.
        int64_t now = static_cast<int64_t>(TimeUtil::getTime());
        activeCallTime_.store(now);
        LOG_DEBUG("Processing event " << static_cast<const void*>(event) << ", time " << now);
        bool ok = event->processEvent(error_);
        activeCallTime_.store(0);
        event->release();

        // A failure after the controller is removed yields ControllerGone, not Fatal, so run()
        // skips onThreadFinished. When processError answers true, the event is counted and the
        // loop continues.
        if (!ok && !askProcessError(gone)) return gone ? PassEnd::ControllerGone : PassEnd::Fatal;
        ++count;
    }
    if (count > 0) LOG_DEBUG("Got " << count << " events from loop");
    return PassEnd::Normal;
}

int LoopThread::run() {
    bool started = true;
    {
        std::lock_guard<std::recursive_mutex> g(ctrlMutex_);
        // Recorded once, under the lock, so the loop can tell a removed controller from a thread
        // started without one.
        controlled_ = ctrl_ != nullptr;
        // Without a controller, started stays true and the loop runs uncontrolled.
        if (ctrl_) started = ctrl_->onThreadStarted(this, error_);
    }
    LOG_DEBUG("Started loop thread " << started);

    bool gone = false;
    while (!isStopRequested() && started) {
        PassEnd end = eventLoop();
        if (end == PassEnd::Fatal) {
            LOG_WARN("Loop stopped due to fatal error: " << error_);
            break;
        }
        if (end == PassEnd::ControllerGone) {
            gone = true;
            break;
        }
        // Between passes the controller is asked again. A false answer ends the loop through
        // started, and onThreadFinished still runs.
        std::lock_guard<std::recursive_mutex> g(ctrlMutex_);
        if (ctrl_) {
            started = ctrl_->onIdle(error_);
        } else if (controlled_) {
            gone = true;
            break;
        }
    }
    LOG_DEBUG("Stopped loop thread, " << started);

    // A removed controller is not called again.
    std::lock_guard<std::recursive_mutex> g(ctrlMutex_);
    if (!gone && ctrl_) ctrl_->onThreadFinished();
    return 0;
}
