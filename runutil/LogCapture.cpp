/*
 * Captures log lines in memory for tests. A log4cplus appender records each event's level, logger,
 * message, file and line under its own mutex, and the queries work on copies of that list. The
 * constructor attaches one shared appender to the main and price loggers, and the destructor
 * detaches it.
 */
#include "runutil/LogCapture.h"

#include "runutil/Logging.h"

#include <log4cplus/spi/loggingevent.h>

class LogCaptureForTesting::Sink : public log4cplus::Appender {
public:
    // Appender subclasses call destructorImpl themselves, so closing runs while the subclass still
    // exists.
    ~Sink() override { destructorImpl(); }
    void close() override {}
    // Returns a copy, so callers can read it while other threads keep logging.
    std::vector<Line> snapshot() const {
        std::lock_guard<std::mutex> g(mu_);
        return lines_;
    }
    void clear() {
        std::lock_guard<std::mutex> g(mu_);
        lines_.clear();
    }

protected:
    void append(const log4cplus::spi::InternalLoggingEvent& ev) override {
        std::lock_guard<std::mutex> g(mu_);
        lines_.push_back(Line{ev.getLogLevel(), ev.getLoggerName(), ev.getMessage(), ev.getFile(), ev.getLine()});
    }

private:
    mutable std::mutex mu_;
    std::vector<Line> lines_;  // guarded by mu_
};

// sink_ keeps typed access, and appender_ shares ownership of the same object with the loggers.
LogCaptureForTesting::LogCaptureForTesting() : sink_(new Sink) {
    appender_ = log4cplus::SharedAppenderPtr(sink_);
    getLogger().mainLogger().addAppender(appender_);
    getPriceLogger().addAppender(appender_);
}

LogCaptureForTesting::~LogCaptureForTesting() {
    getLogger().mainLogger().removeAppender(appender_);
    getPriceLogger().removeAppender(appender_);
}

std::vector<LogCaptureForTesting::Line> LogCaptureForTesting::lines() const { return sink_->snapshot(); }

std::vector<std::string> LogCaptureForTesting::messages() const {
    std::vector<std::string> out;
    for (const Line& l : sink_->snapshot()) out.push_back(l.message);
    return out;
}

bool LogCaptureForTesting::contains(const std::string& text) const { return count(text) > 0; }

// Counts matching lines, not occurrences: a message that holds the text twice counts once.
int LogCaptureForTesting::count(const std::string& text) const {
    int n = 0;
    for (const Line& l : sink_->snapshot())
        if (l.message.find(text) != std::string::npos) ++n;
    return n;
}

void LogCaptureForTesting::clear() { sink_->clear(); }
