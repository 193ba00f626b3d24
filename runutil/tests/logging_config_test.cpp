/*
 * Checks how configureLogging picks its configuration: a file named by VELMAR_LOG_CONFIG,
 * otherwise log4cplus.properties in the working directory, otherwise a built-in default that
 * writes velmar.log with the price logger silenced. Each case gets a fresh temporary directory in
 * SetUp, may write property files into it, and lets runChild log there. It then compares the files
 * left behind, either exactly or against the pattern built by defaultLine, and TearDown deletes
 * the directory. Every expected text assumes runChild's three log calls in their fixed order.
 */
#include "runutil/Logging.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// configureLogging configures once per process, so each case runs in a forked child
// that configures, logs three lines and exits; the parent reads the files it left.
// No test of this program calls configureLogging itself.

namespace {

std::string sourceRoot() {
    // Cutting __FILE__ at the tests directory gives the source tree root, so the shipped example
    // is found whatever the build directory.
    std::string file = __FILE__;
    return file.substr(0, file.rfind("/runutil/tests/"));
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool exists(const std::string& path) {
    // Only whether a log file was created matters, so stat's success is enough.
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The root takes every level and the price logger is DEBUG, so all three child lines appear, each
// showing its level and logger name.
const char* const kCustomProperties =
    "log4cplus.rootLogger=ALL, f\n"
    "log4cplus.logger.prices=DEBUG\n"
    "log4cplus.appender.f=log4cplus::FileAppender\n"
    "log4cplus.appender.f.File=custom.log\n"
    "log4cplus.appender.f.layout=log4cplus::PatternLayout\n"
    "log4cplus.appender.f.layout.ConversionPattern=%p|%c|%m%n\n";

// The velmar logger is raised to INFO, which drops the debug line; prices is not named and follows
// the root.
const char* const kNamedProperties =
    "log4cplus.rootLogger=ALL, f\n"
    "log4cplus.logger.velmar=INFO\n"
    "log4cplus.appender.f=log4cplus::FileAppender\n"
    "log4cplus.appender.f.File=named.log\n"
    "log4cplus.appender.f.layout=log4cplus::PatternLayout\n"
    "log4cplus.appender.f.layout.ConversionPattern=NAMED %p %m%n\n";

// One line of the default layout: local time with milliseconds, thread, level, file:line.
std::string defaultLine(const std::string& level, const std::string& message,
                        const std::string& file = "logging_config_test\\.cpp") {
    // The level is passed already padded to five characters, as in "INFO ", and at least one more
    // space must follow it.
    return "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\[\\d+\\] " + level + " +" + file +
           ":\\d+ - " + message;
}

class LoggingConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/velmar_logcfg_XXXXXX";
        // mkdtemp fills in the XXXXXX in place, so pattern then holds the created directory name.
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir_ = pattern;
    }
    void TearDown() override {
        // The single quotes keep the shell from splitting or expanding the path.
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(0, std::system(cmd.c_str()));
    }
    void write(const std::string& name, const char* text) { std::ofstream(dir_ + "/" + name) << text; }

    // `named` null leaves VELMAR_LOG_CONFIG unset in the child.
    void runChild(const char* named) {
        // Flushing before fork keeps output still buffered in the parent from being written twice,
        // once by each process.
        std::fflush(nullptr);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Relative log file names and log4cplus.properties resolve against the working
            // directory; exit code 3 makes the parent's status check fail.
            if (chdir(dir_.c_str()) != 0) _exit(3);
            if (named)
                setenv("VELMAR_LOG_CONFIG", named, 1);
            else
                unsetenv("VELMAR_LOG_CONFIG");
            configureLogging();
            LOG_DEBUG("debug line");
            LOG_INFO("info line");
            PRICE_LOG_DEBUG("price line");
            _exit(0);  // appenders flush every line; skip the parent's exit handlers
        }
        int status = 0;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        // A child killed by a signal would show up here rather than as a nonzero exit code.
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(0, WEXITSTATUS(status));
    }

    std::string dir_;
};

TEST_F(LoggingConfigTest, DefaultIsRollingVelmarLogWithPricesOff) {
    runChild(nullptr);
    std::string log = readFile(dir_ + "/velmar.log");
    // The pattern is anchored at both ends, so exactly two lines are allowed and the price line
    // must be absent.
    EXPECT_TRUE(std::regex_search(log, std::regex("^" + defaultLine("DEBUG", "debug line") + "\n" +
                                                  defaultLine("INFO ", "info line") + "\n$")))
        << log;
}

TEST_F(LoggingConfigTest, WorkingDirectoryFileIsUsedWhenNothingIsNamed) {
    write("log4cplus.properties", kCustomProperties);
    runChild(nullptr);
    EXPECT_EQ("DEBUG|velmar|debug line\nINFO|velmar|info line\nDEBUG|prices|price line\n",
              readFile(dir_ + "/custom.log"));
    // The missing velmar.log shows the default configuration was not applied as well.
    EXPECT_FALSE(exists(dir_ + "/velmar.log"));
}

TEST_F(LoggingConfigTest, NamedFileWinsOverWorkingDirectoryFile) {
    write("log4cplus.properties", kCustomProperties);
    write("elsewhere.properties", kNamedProperties);
    runChild((dir_ + "/elsewhere.properties").c_str());
    // The price logger, not named in the file, takes the root's threshold.
    EXPECT_EQ("NAMED INFO info line\nNAMED DEBUG price line\n", readFile(dir_ + "/named.log"));
    EXPECT_FALSE(exists(dir_ + "/custom.log"));
    EXPECT_FALSE(exists(dir_ + "/velmar.log"));
}

TEST_F(LoggingConfigTest, UnreadableNamedFileFallsBackAndSaysSoOnTheLog) {
    // A missing file and a directory must both count as unreadable.
    for (const std::string& named : {dir_ + "/missing.properties", dir_}) {
        runChild(named.c_str());
        std::string log = readFile(dir_ + "/velmar.log");
        EXPECT_TRUE(std::regex_search(
            log, std::regex(defaultLine("WARN ", "Cannot read log configuration " + named + " named by VELMAR_LOG_CONFIG",
                                        "Logging\\.cpp"))))
            << log;
        // Ordinary logging still works under the fallback.
        EXPECT_NE(std::string::npos, log.find("info line"));
        // The file is removed so the second pass reads only its own child's output.
        std::remove((dir_ + "/velmar.log").c_str());
    }
}

TEST_F(LoggingConfigTest, ShippedExampleMatchesTheDefault) {
    // The example in the source tree must yield the same two lines as the built-in default.
    runChild((sourceRoot() + "/examples/log4cplus.properties").c_str());
    std::string log = readFile(dir_ + "/velmar.log");
    EXPECT_TRUE(std::regex_search(log, std::regex("^" + defaultLine("DEBUG", "debug line") + "\n" +
                                                  defaultLine("INFO ", "info line") + "\n$")))
        << log;
}

}  // namespace
