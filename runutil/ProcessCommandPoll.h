#pragma once
// Queue of operator commands delivered by a command source. Each operation
// holds the queue's mutex alone.
#include "velmar/interfaces/ProcessCommandListener.h"

#include <deque>
#include <mutex>

class ProcessCommandPoll : public ProcessCommandListener {
public:
    ProcessCommandPoll() = default;

    void onCommand(const ProcessCommandPtr& command) override;

    bool empty() const;
    // The oldest command, left in the queue; null when there is none.
    ProcessCommandPtr front() const;
    // Removes and answers the oldest command; null when there is none.
    ProcessCommandPtr pop();

private:
    std::deque<ProcessCommandPtr> queue_;  // guarded by mu_
    mutable std::mutex mu_;
};
