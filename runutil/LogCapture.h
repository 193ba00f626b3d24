#pragma once
// Test-only: collects what the two loggers emit so tests can assert on log lines.
#include <log4cplus/appender.h>
#include <log4cplus/logger.h>

#include <mutex>
#include <string>
#include <vector>

class LogCaptureForTesting {
public:
    struct Line {
        int level;
        std::string logger;
        std::string message;
        std::string file;
        int line;
    };

    LogCaptureForTesting();   // attaches to "velmar" and "prices"
    ~LogCaptureForTesting();  // detaches

    std::vector<Line> lines() const;
    std::vector<std::string> messages() const;
    // True when some captured message contains the text.
    bool contains(const std::string& text) const;
    // Number of captured messages that contain the text.
    int count(const std::string& text) const;
    void clear();

private:
    class Sink;
    log4cplus::SharedAppenderPtr appender_;
    Sink* sink_;
};
