/*
 * Receives each operator command a ProcessCommandSource hands over; the source keeps only a
 * non-owning pointer to its listener.
 */
#pragma once
#include "velmar/interfaces/ProcessCommand.h"

class ProcessCommandListener {
public:
    virtual ~ProcessCommandListener() = default;
    virtual void onCommand(const ProcessCommandPtr& command) = 0;

protected:
    ProcessCommandListener() = default;
    ProcessCommandListener(const ProcessCommandListener&) = delete;
    ProcessCommandListener& operator=(const ProcessCommandListener&) = delete;
};
