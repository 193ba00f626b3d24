#pragma once
// One unit of work for a LoopThread. The loop calls processEvent on its own
// thread and release() right after, whether the event succeeded or not.
#include <string>

class IThreadEvent {
public:
    explicit IThreadEvent(const std::string& name) : name_(name) {}
    IThreadEvent(const IThreadEvent&) = delete;
    IThreadEvent& operator=(const IThreadEvent&) = delete;
    virtual ~IThreadEvent();

    // Runs the work. On failure answers false and describes it in error.
    virtual bool processEvent(std::string& error) = 0;
    virtual const char* getName() { return name_.c_str(); }
    // Default: the event is done with and destroys itself. Events owned
    // elsewhere override this.
    virtual void release();

private:
    std::string name_;
};
