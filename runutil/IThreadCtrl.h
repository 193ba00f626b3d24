#pragma once
// Controller of a LoopThread. Every call comes from the loop thread, under the
// loop's controller lock.
#include <string>

class LoopThread;

class IThreadCtrl {
public:
    virtual ~IThreadCtrl() = default;
    // Once, before the first event; false keeps the loop from running.
    virtual bool onThreadStarted(LoopThread* thread, std::string& error) = 0;
    // Once, as the loop thread's last action.
    virtual void onThreadFinished() = 0;
    // Before every wait for an event and between passes; false: no more work.
    virtual bool onIdle(std::string& error) = 0;
    // An event failed; true continues the loop, false ends it as fatal.
    virtual bool processError(const std::string& error) = 0;
};
