#pragma once
// The process's two loggers and the one logging macro every statement goes through.
// The macro asks the logger first, so a disabled statement never formats its message.
#include <log4cplus/logger.h>
#include <log4cplus/loglevel.h>
#include <sstream>

class VelmarLoggerLoader {
public:
    explicit VelmarLoggerLoader(int level);
    log4cplus::Logger& mainLogger() { return main_; }
    log4cplus::Logger& priceLogger() { return prices_; }

private:
    log4cplus::Logger main_;
    log4cplus::Logger prices_;
};

// Process-wide loader with level 0: built before main, or earlier by the first
// static initialiser elsewhere that logs.
VelmarLoggerLoader& getLogger();
log4cplus::Logger& getPriceLogger();

// Where the log goes: the properties file named by VELMAR_LOG_CONFIG, else
// ./log4cplus.properties, else a size-rolling ./velmar.log with the price logger off.
// A named file that cannot be read is reported on the log of the fallback.
// Safe to call more than once, from any thread; only the first call configures.
void configureLogging();

// Variadic so that a comma inside the message (a template argument, say) is not
// taken for a macro argument separator.
#define VELMAR_LOG(logger, level, ...)                                                   \
    do {                                                                                 \
        log4cplus::Logger& velmar_log_l_ = (logger);                                     \
        if (velmar_log_l_.isEnabledFor(level)) {                                         \
            std::ostringstream velmar_log_s_;                                            \
            velmar_log_s_ << __VA_ARGS__;                                                \
            velmar_log_l_.forcedLog(level, velmar_log_s_.str(), __FILE__, __LINE__);     \
        }                                                                                \
    } while (0)

#define LOG_DEBUG(...) VELMAR_LOG(getLogger().mainLogger(), log4cplus::DEBUG_LOG_LEVEL, __VA_ARGS__)
#define LOG_INFO(...) VELMAR_LOG(getLogger().mainLogger(), log4cplus::INFO_LOG_LEVEL, __VA_ARGS__)
#define LOG_WARN(...) VELMAR_LOG(getLogger().mainLogger(), log4cplus::WARN_LOG_LEVEL, __VA_ARGS__)
#define LOG_ERROR(...) VELMAR_LOG(getLogger().mainLogger(), log4cplus::ERROR_LOG_LEVEL, __VA_ARGS__)
#define PRICE_LOG_DEBUG(...) VELMAR_LOG(getPriceLogger(), log4cplus::DEBUG_LOG_LEVEL, __VA_ARGS__)
