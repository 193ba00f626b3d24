#pragma once
#include <string>

class ProcessCommandListener;

// Looks for operator commands and hands them to its listener (not owned).
class ProcessCommandSource {
public:
    virtual ~ProcessCommandSource() = default;
    // False with `error` set on failure.
    virtual bool pollCommands(std::string& error) = 0;

    void setListener(ProcessCommandListener* listener) { listener_ = listener; }
    ProcessCommandListener* getListener() const { return listener_; }

protected:
    ProcessCommandSource() = default;
    ProcessCommandSource(const ProcessCommandSource&) = delete;
    ProcessCommandSource& operator=(const ProcessCommandSource&) = delete;

private:
    ProcessCommandListener* listener_ = nullptr;
};
