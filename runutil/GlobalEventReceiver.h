#pragma once
// Process-wide receiver of global events (ExtEvents codes). Forwards each
// event to one listener; before a listener is set, events are only logged.
// Created during static initialisation; lives until the process ends.
#include "velmar/interfaces/GlobalEventListener.h"

#include <atomic>

class GlobalEventReceiver {
public:
    static GlobalEventReceiver* getInst();

    // The listener is not owned. Set it before anything can raise events.
    void setListener(GlobalEventListener* listener);
    // Any thread. The listener is called on the calling thread.
    void addEvent(int code, const char* text);

private:
    GlobalEventReceiver() = default;
    GlobalEventReceiver(const GlobalEventReceiver&) = delete;
    GlobalEventReceiver& operator=(const GlobalEventReceiver&) = delete;

    std::atomic<GlobalEventListener*> listener_{nullptr};
};
