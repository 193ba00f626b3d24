#include "runutil/GlobalEventReceiver.h"

#include "runutil/Logging.h"

namespace {
// Built before main, so services may raise events from their first thread on.
GlobalEventReceiver* g_receiver = GlobalEventReceiver::getInst();
}  // namespace

GlobalEventReceiver* GlobalEventReceiver::getInst() {
    static GlobalEventReceiver receiver;
    return &receiver;
}

void GlobalEventReceiver::setListener(GlobalEventListener* listener) { listener_.store(listener); }

void GlobalEventReceiver::addEvent(int code, const char* text) {
    if (!text) text = "";
    LOG_DEBUG("Global event " << code << ": " << text);
    GlobalEventListener* listener = listener_.load();
    if (listener) listener->onGlobalEvent(code, text);
}
