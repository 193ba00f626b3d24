#include "runutil/TimerEngine.h"

#include "runutil/Logging.h"
#include "runutil/TimerEngineImpl.h"

#include <atomic>
#include <mutex>

namespace {
std::atomic<TimerEngineImpl*> g_instance{nullptr};
// Only creation takes it: two first calls at once still make one engine.
std::mutex g_createMutex;
}  // namespace

TimerEngine::TimerEngine() : mLimit(20) { LOG_DEBUG("Created new timer engine"); }

TimerEngine* TimerEngine::getInst() {
    TimerEngineImpl* inst = g_instance.load();
    if (inst) return inst;
    std::lock_guard<std::mutex> g(g_createMutex);
    inst = g_instance.load();
    if (!inst) {
        inst = new TimerEngineImpl();
        inst->start(0);
        g_instance.store(inst);
    }
    return inst;
}

void TimerEngine::finalize() {
    TimerEngineImpl* inst;
    {
        std::lock_guard<std::mutex> g(g_createMutex);
        inst = g_instance.exchange(nullptr);
    }
    // Outside the lock: a callback still running on the timer thread may call getInst().
    delete inst;
}
