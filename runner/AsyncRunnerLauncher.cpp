/*
 * Records which runner operation to perform and starts the inherited thread. On that thread, run()
 * calls the runner's prepare or start, publishes the error text under errorMutex_ and stores the
 * outcome in the atomic code_. prepareRunner and startRunner differ only in the operation code
 * they pass to launch.
 */
#include "runner/AsyncRunnerLauncher.h"

#include "runner/Velmar.h"
#include "runutil/Logging.h"

AsyncRunnerLauncher::~AsyncRunnerLauncher() { destroy(); }

bool AsyncRunnerLauncher::prepareRunner(int timeoutMs) {
    LOG_DEBUG("Ordered strategy prepare");
    return launch(OPERATION_PREPARE, timeoutMs);
}

bool AsyncRunnerLauncher::startRunner(int timeoutMs) {
    LOG_DEBUG("Ordered strategy start");
    return launch(OPERATION_START, timeoutMs);
}

bool AsyncRunnerLauncher::launch(int32_t operation, int timeoutMs) {
    // This is stored before startThread so that the new thread's run() sees the chosen operation.
    operation_ = operation;
    if (startThread(timeoutMs)) return true;
    setError("thread not started during requested timeout");
    return false;
}

bool AsyncRunnerLauncher::startThread(int timeoutMs) { return start(timeoutMs); }

int AsyncRunnerLauncher::run() {
    LOG_DEBUG("Work thread started");
    // Returns -1 and leaves code_ at 0 and the error text untouched when no runner was set or the
    // operation is neither prepare nor start.
    if (!runner_ || (operation_ != OPERATION_PREPARE && operation_ != OPERATION_START)) return -1;
    // The operation fills its own text; the caller may read the launcher's meanwhile.
    std::string error;
    bool ok = operation_ == OPERATION_PREPARE ? runner_->prepare(error) : runner_->start(error);
    setError(error);
    code_.store(ok ? 1 : 0);
    return 0;
}

std::string AsyncRunnerLauncher::getError() const {
    std::lock_guard<std::mutex> lock(errorMutex_);
    return error_;
}

void AsyncRunnerLauncher::setError(const std::string& error) {
    std::lock_guard<std::mutex> lock(errorMutex_);
    error_ = error;
}
