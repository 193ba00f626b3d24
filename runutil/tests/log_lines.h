#pragma once
// Counts captured log lines of one level that contain a text, so tests pin the
// level of a line as well as its words.
#include "runutil/LogCapture.h"

#include <string>

inline int countAt(const LogCaptureForTesting& log, int level, const std::string& text) {
    int n = 0;
    for (const LogCaptureForTesting::Line& l : log.lines())
        if (l.level == level && l.message.find(text) != std::string::npos) ++n;
    return n;
}
