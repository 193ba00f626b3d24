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

// Process-wide loader, built during static initialisation with level 0.
VelmarLoggerLoader& getLogger();
log4cplus::Logger& getPriceLogger();

// Where the log goes: the properties file named by VELMAR_LOG_CONFIG, else
// ./log4cplus.properties, else a size-rolling ./velmar.log with the price logger off.
// Safe to call more than once; only the first call configures.
void configureLogging();

#define VELMAR_LOG(logger, level, expr)                                                  \
    do {                                                                                 \
        log4cplus::Logger& velmar_log_l_ = (logger);                                     \
        if (velmar_log_l_.isEnabledFor(level)) {                                         \
            std::ostringstream velmar_log_s_;                                            \
            velmar_log_s_ << expr;                                                       \
            velmar_log_l_.forcedLog(level, velmar_log_s_.str(), __FILE__, __LINE__);     \
        }                                                                                \
    } while (0)

#define LOG_DEBUG(expr) VELMAR_LOG(getLogger().mainLogger(), log4cplus::DEBUG_LOG_LEVEL, expr)
#define LOG_INFO(expr) VELMAR_LOG(getLogger().mainLogger(), log4cplus::INFO_LOG_LEVEL, expr)
#define LOG_WARN(expr) VELMAR_LOG(getLogger().mainLogger(), log4cplus::WARN_LOG_LEVEL, expr)
#define LOG_ERROR(expr) VELMAR_LOG(getLogger().mainLogger(), log4cplus::ERROR_LOG_LEVEL, expr)
#define PRICE_LOG_DEBUG(expr) VELMAR_LOG(getPriceLogger(), log4cplus::DEBUG_LOG_LEVEL, expr)
