#pragma once
#include <memory>
#include <string>

// One operator command delivered by a command source. No source of this system
// fills commands yet, so the record only carries what every command has.
struct ProcessCommand {
    int code = 0;    // a runner command code
    int status = 0;  // a runner command status
    std::string text;
};

typedef std::shared_ptr<ProcessCommand> ProcessCommandPtr;
