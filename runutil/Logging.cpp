#include "runutil/Logging.h"

#include <log4cplus/configurator.h>
#include <log4cplus/fileappender.h>
#include <log4cplus/layout.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>

#include <sys/stat.h>

VelmarLoggerLoader::VelmarLoggerLoader(int level)
    : main_(log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("velmar"))),
      prices_(log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("prices"))) {
    main_.setLogLevel(level);
}

namespace {
// A function-local static, so a static initialiser of another file that logs gets a
// built loader whatever the order in which files are initialised.
VelmarLoggerLoader& loaderInstance() {
    static VelmarLoggerLoader loader(0);
    return loader;
}
// Forces construction before main, as the loggers must exist before any thread starts.
const VelmarLoggerLoader& g_forceLoader = loaderInstance();

bool fileReadable(const char* path) {
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;  // a directory opens, then reads nothing
    std::ifstream in(path);
    return in.good();
}

void configureDefault() {
    // A long live run must not fill the disk: 10 MB per file, five old files kept.
    log4cplus::SharedAppenderPtr file(
        new log4cplus::RollingFileAppender(LOG4CPLUS_TEXT("velmar.log"), 10 * 1024 * 1024, 5, true, true));
    file->setLayout(std::unique_ptr<log4cplus::Layout>(new log4cplus::PatternLayout(
        LOG4CPLUS_TEXT("%D{%Y-%m-%d %H:%M:%S.%q} [%t] %-5p %b:%L - %m%n"))));
    log4cplus::Logger root = log4cplus::Logger::getRoot();
    root.addAppender(file);
    root.setLogLevel(log4cplus::ALL_LOG_LEVEL);
    getPriceLogger().setLogLevel(log4cplus::OFF_LOG_LEVEL);
}
}  // namespace

VelmarLoggerLoader& getLogger() { return loaderInstance(); }

log4cplus::Logger& getPriceLogger() { return loaderInstance().priceLogger(); }

void configureLogging() {
    static std::once_flag once;
    std::call_once(once, [] {
        const char* named = std::getenv("VELMAR_LOG_CONFIG");
        bool namedUnreadable = named && *named && !fileReadable(named);
        if (named && *named && !namedUnreadable) {
            log4cplus::PropertyConfigurator::doConfigure(LOG4CPLUS_TEXT(named));
        } else if (fileReadable("log4cplus.properties")) {
            log4cplus::PropertyConfigurator::doConfigure(LOG4CPLUS_TEXT("log4cplus.properties"));
        } else {
            configureDefault();
        }
        // Standard output is not ours to use, so the operator learns of it from the log.
        if (namedUnreadable) LOG_WARN("Cannot read log configuration " << named << " named by VELMAR_LOG_CONFIG");
    });
}
