#include "runner/StrategyThreadCtrl.h"

#include "runner/Velmar.h"
#include "runutil/Logging.h"
#include "runutil/LoopThread.h"
#include "runutil/SystemUtil.h"

namespace {
std::atomic<LoopThread*> g_mainThread{nullptr};

// How often the held-back strategy thread asks whether preparation has ended.
const uint64_t PREPARE_POLL_US = 50 * 1000;
}  // namespace

LoopThread* StrategyThreadCtrl::getMainThread() { return g_mainThread.load(); }

StrategyThreadCtrl::~StrategyThreadCtrl() {
    LOG_DEBUG("Destroying strategy ctrl, thread " << static_cast<const void*>(g_mainThread.load()) << ", ctrl "
                                                  << static_cast<const void*>(this));
    LoopThread* thread = thread_.load();
    if (!thread) return;
    thread->requestStop();
    thread->setController(nullptr);
    LoopThread* expected = thread;
    g_mainThread.compare_exchange_strong(expected, nullptr);
    thread_.store(nullptr);
}

bool StrategyThreadCtrl::onThreadStarted(LoopThread* thread, std::string&) {
    LOG_DEBUG("Started main thread " << static_cast<const void*>(thread) << ", ctrl "
                                     << static_cast<const void*>(this));
    thread_.store(thread);
    g_mainThread.store(thread);
    // A stop request also ends the wait: a run torn down before its runner left
    // preparation would otherwise keep this thread, and whoever removes the
    // controller, waiting for ever.
    while (runner_ && runner_->isPreparing() && !(thread && thread->isStopRequested()))
        SystemUtil::usleep(PREPARE_POLL_US);
    LOG_DEBUG("Thread cleared to go");
    return true;
}

void StrategyThreadCtrl::onThreadFinished() {}

bool StrategyThreadCtrl::onIdle(std::string&) { return runner_ && runner_->isRunning(); }

bool StrategyThreadCtrl::processError(const std::string& error) {
    LOG_ERROR("Strategy external error: " << error);
    if (runner_ && runner_->isRunning()) runner_->fail(RunnerDef::STRATEGY_STATUS_FAILED, error);
    return false;
}
