#include "velmar/Interrupt.h"

#include <atomic>

namespace {
// Lock-free, so storing it from a signal handler is safe.
std::atomic<bool> g_interrupted{false};
static_assert(ATOMIC_BOOL_LOCK_FREE == 2, "the interrupt flag must be lock-free");
}  // namespace

extern "C" void exit_handler(int) { g_interrupted.store(true); }

bool takeInterruptRequest() { return g_interrupted.exchange(false); }
