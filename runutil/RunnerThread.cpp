/*
 * Starts, tracks and stops a RunnerThread's thread. start creates the thread on _run and waits on
 * started_. _run sets running_ to 1 under startMutex_, signals, runs the body and then clears
 * running_. join and destroy take the thread out under the same mutex and join it outside the
 * lock.
 */
#include "runutil/RunnerThread.h"

#include "runutil/Logging.h"

RunnerThread::~RunnerThread() { destroy(); }

bool RunnerThread::start(int timeoutMs) {
    LOG_DEBUG("Starting thread " << static_cast<const void*>(this));
    std::shared_ptr<std::thread> previous;
    {
        std::lock_guard<std::mutex> g(startMutex_);
        if (thread_ && isRunning()) {
            // Started already and still running: nothing more to start.
            LOG_DEBUG("Thread start returned 1(" << static_cast<const void*>(this) << ")");
            return true;
        }
        // A second start after the body returned: the old thread is reaped below.
        previous.swap(thread_);
        // Reset before the new thread exists, so an earlier start's notification cannot answer
        // this wait.
        started_.reset();
        thread_ = std::make_shared<std::thread>(&RunnerThread::_run, this);
    }
    if (previous && previous->joinable()) previous->join();
    // _run sets running_ only while holding startMutex_, so true here means the thread is already
    // up; otherwise start waits for its notify.
    bool result = isRunning() ? true : started_.wait(timeoutMs);
    LOG_DEBUG("Thread start returned " << result << "(" << static_cast<const void*>(this) << ")");
    return result;
}

int RunnerThread::_run() {
    {
        std::lock_guard<std::mutex> g(startMutex_);
        LOG_DEBUG("Thread started:" << static_cast<const void*>(this));
        uint32_t expected = 0;
        bool swapped = running_.compare_exchange_strong(expected, 1);
        // If running_ was already 1, this thread returns without signalling started_, so start's
        // wait runs to its timeout.
        if (!swapped) {
            LOG_WARN("Thread inconsistent state: " << swapped);
            return 0;
        }
        started_.notify();
    }
    int result = run();
    // Cleared after the body returns, so a later start creates a fresh thread.
    running_.store(0);
    return result;
}

void RunnerThread::requestStop() { stopRequested_.store(1); }

void RunnerThread::join() {
    std::shared_ptr<std::thread> t;
    {
        std::lock_guard<std::mutex> g(startMutex_);
        // Taken out under the lock, so concurrent joins never join one std::thread twice; the
        // second caller gets null and returns.
        t.swap(thread_);
    }
    if (!t || !t->joinable()) return;
    if (t->get_id() == std::this_thread::get_id()) {
        // A thread cannot wait for itself; let it finish on its own.
        t->detach();
        return;
    }
    t->join();
}

void RunnerThread::destroy() {
    requestStop();
    join();
}
