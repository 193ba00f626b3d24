#pragma once
// Queue of global events: filled by the threads that raise them, drained by
// the main loop. Each operation holds the queue's mutex alone.
#include "runutil/GlobalEventInfo.h"
#include "velmar/interfaces/GlobalEventListener.h"

#include <deque>
#include <mutex>

class GlobalEventPoll : public GlobalEventListener {
public:
    GlobalEventPoll() = default;

    void onGlobalEvent(int code, const char* text) override;

    bool empty() const;
    // The oldest event, left in the queue; null when there is none.
    GlobalEventInfoPtr front() const;
    // Removes and answers the oldest event; null when there is none.
    GlobalEventInfoPtr pop();

private:
    std::deque<GlobalEventInfoPtr> queue_;  // guarded by mu_
    mutable std::mutex mu_;
};
