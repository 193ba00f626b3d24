/*
 * Tests the logging macros against a LogCaptureForTesting capture, which records each line's
 * level, logger name, message, file and line. LOG_* write to the main logger "velmar" and
 * PRICE_LOG_* write to "prices", and each logger has its own threshold. A macro below its logger's
 * threshold never evaluates its stream expression. Because the loggers belong to the whole
 * process, the fixture saves both thresholds before each test and restores them afterwards.
 */
#include "runutil/LogCapture.h"
#include "runutil/Logging.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Restores both loggers' thresholds after a test changes them.
class LoggingMacroTest : public ::testing::Test {
protected:
    // The thresholds are read before the test body runs, so TearDown can put back whatever the
    // process had, even after a test has raised a level to WARN or OFF.
    void SetUp() override {
        mainLevel_ = getLogger().mainLogger().getLogLevel();
        priceLevel_ = getPriceLogger().getLogLevel();
    }
    void TearDown() override {
        getLogger().mainLogger().setLogLevel(mainLevel_);
        getPriceLogger().setLogLevel(priceLevel_);
    }

    // This only grows when touch() inside a macro's stream expression is evaluated, so 0 after a
    // suppressed macro means its message was never built.
    int formatted_ = 0;
    // Counts how often a message was actually built.
    int touch() { return ++formatted_; }

private:
    log4cplus::LogLevel mainLevel_ = 0;
    log4cplus::LogLevel priceLevel_ = 0;
};

TEST_F(LoggingMacroTest, MainLoggerLetsEveryLevelPassByDefault) {
    LogCaptureForTesting capture;
    LOG_DEBUG("d " << 1);
    LOG_INFO("i " << 2);
    LOG_WARN("w " << 3);
    LOG_ERROR("e " << 4);
    auto lines = capture.lines();
    ASSERT_EQ(4u, lines.size());
    // These are the log4cplus values for DEBUG, INFO, WARN and ERROR, in the same order as the
    // four macros above.
    const int levels[] = {10000, 20000, 30000, 40000};
    const char* texts[] = {"d 1", "i 2", "w 3", "e 4"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(levels[i], lines[i].level);
        EXPECT_EQ(texts[i], lines[i].message);
        EXPECT_EQ("velmar", lines[i].logger);
    }
}

// With the main threshold at WARN, the DEBUG and INFO operands are skipped, so formatted_ stays 0.
// The WARN line's touch() then returns 1, which gives "warn 1".
TEST_F(LoggingMacroTest, MessageBelowThresholdIsNeverFormatted) {
    LogCaptureForTesting capture;
    getLogger().mainLogger().setLogLevel(log4cplus::WARN_LOG_LEVEL);
    LOG_DEBUG("debug " << touch());
    LOG_INFO("info " << touch());
    EXPECT_EQ(0, formatted_);
    LOG_WARN("warn " << touch());
    EXPECT_EQ(1, formatted_);
    EXPECT_EQ((std::vector<std::string>{"warn 1"}), capture.messages());
}

// Turning "prices" OFF leaves "velmar" at its own level, so only the main line reaches the
// capture.
TEST_F(LoggingMacroTest, PriceLoggerCanBeOffWithoutLosingMainOutput) {
    LogCaptureForTesting capture;
    getPriceLogger().setLogLevel(log4cplus::OFF_LOG_LEVEL);
    PRICE_LOG_DEBUG("tick " << touch());
    LOG_DEBUG("main line");
    EXPECT_EQ(0, formatted_);
    EXPECT_EQ((std::vector<std::string>{"main line"}), capture.messages());

    // Clearing drops "main line", so the lines read below hold only the price entry.
    capture.clear();
    getPriceLogger().setLogLevel(log4cplus::DEBUG_LOG_LEVEL);
    // touch() returns 1 here because the PRICE_LOG_DEBUG under OFF never evaluated it.
    PRICE_LOG_DEBUG("tick " << touch());
    auto lines = capture.lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("prices", lines[0].logger);
    EXPECT_EQ("tick 1", lines[0].message);
}

TEST_F(LoggingMacroTest, PassesTheStatementsFileAndLine) {
    LogCaptureForTesting capture;
    // __LINE__ and the macro share one source line so the recorded line can be compared exactly.
    const int line = __LINE__; LOG_INFO("where am I");
    auto lines = capture.lines();
    ASSERT_EQ(1u, lines.size());
    std::string file = lines[0].file;
    // Only the base name is compared, because the directory part of __FILE__ depends on how the
    // file was compiled. If there is no '/', npos + 1 wraps to 0 and the whole name is kept.
    std::string base = file.substr(file.find_last_of('/') + 1);
    EXPECT_EQ("logging_macro_test.cpp", base);
    EXPECT_EQ(line, lines[0].line);
}

TEST_F(LoggingMacroTest, MessageMayContainCommas) {
    LogCaptureForTesting capture;
    // The comma between 1 and 2 is not inside parentheses, so the preprocessor treats it as an
    // argument separator. The test passes only if the macro still takes everything as one message.
    LOG_INFO("size " << std::map<int, int>{{1, 2}}.size());
    EXPECT_EQ((std::vector<std::string>{"size 1"}), capture.messages());
}

TEST_F(LoggingMacroTest, MacroIsOneStatement) {
    LogCaptureForTesting capture;
    bool flag = false;
    // Without the statement wrapper the else would bind to the macro's own if.
    if (flag)
        LOG_INFO("then");
    else
        LOG_INFO("else");
    EXPECT_EQ((std::vector<std::string>{"else"}), capture.messages());
}

// The price level is set to ERROR before the loader runs. The loader's WARN must reach only
// "velmar", and the fixture restores both levels afterwards.
TEST_F(LoggingMacroTest, LoaderSetsTheMainThresholdOnly) {
    getPriceLogger().setLogLevel(log4cplus::ERROR_LOG_LEVEL);
    VelmarLoggerLoader loader(log4cplus::WARN_LOG_LEVEL);
    // Both handles name the process's loggers, not private copies.
    EXPECT_EQ(log4cplus::WARN_LOG_LEVEL, getLogger().mainLogger().getLogLevel());
    EXPECT_EQ(log4cplus::ERROR_LOG_LEVEL, loader.priceLogger().getLogLevel());
    EXPECT_EQ("velmar", loader.mainLogger().getName());
    EXPECT_EQ("prices", loader.priceLogger().getName());
}

}  // namespace
