// The real Velmar binary started from a fresh working directory: command line,
// configuration errors and what reaches standard output and the log.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

namespace fs = boost::filesystem;

namespace {

// The usage text is compared in full, trailing newline included.
const char kUsage[] = "Usage: Velmar <conf_file> [output_file]\n";

struct Result {
    std::string out;  // standard output
    // The default of -1 stays when popen fails or the child was killed by a signal.
    int status = -1;  // exit status, -1 when it did not exit normally
};

class VelmarProcess : public testing::Test {
protected:
    void SetUp() override {
        // unique_path replaces each % with a random hex digit, giving every test a fresh directory
        // and therefore its own velmar.log.
        dir_ = fs::temp_directory_path() / fs::unique_path("velmar-e2e-%%%%-%%%%-%%%%");
        fs::create_directories(dir_);
    }
    void TearDown() override {
        boost::system::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Runs Velmar in the working directory with the default logging set-up.
    Result run(const std::string& args) {
        // cd puts velmar.log in the test directory. env -u applies the default logging whatever
        // the caller's environment. Standard error goes to a file, so only standard output reaches
        // the pipe.
        const std::string command = "cd '" + dir_.string() + "' && env -u VELMAR_LOG_CONFIG '" VELMAR_BINARY "' " +
                                    args + " 2>'" + (dir_ / "stderr.txt").string() + "'";
        Result result;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return result;
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
        const int status = pclose(pipe);
        // pclose answers the wait status, and only a normal exit sets the code.
        if (status != -1 && WIFEXITED(status)) result.status = WEXITSTATUS(status);
        return result;
    }

    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name) << text;
    }

    // A missing file reads as empty text.
    std::string read(const std::string& name) const {
        std::ifstream in((dir_ / name).string());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    bool exists(const std::string& name) const { return fs::exists(dir_ / name); }

    fs::path dir_;
};

const char kGoodConf[] =
    "strategy = DEMO_STRATEGY\n"
    "instrument = EUR/USD\n"
    "login = demo\n"
    "password = not-logged\n"
    "url = examples/broker\n"
    "connection = Demo\n";

}  // namespace

TEST_F(VelmarProcess, NoArgumentsPrintsOnlyTheUsageAndLeavesNoLog) {
    const Result r = run("");
    // Even a run with no arguments exits with status 0.
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(kUsage, r.out);
    EXPECT_FALSE(exists("velmar.log"));
    EXPECT_EQ("", read("stderr.txt"));
}

TEST_F(VelmarProcess, UnreadableOrMalformedConfigurationIsReported) {
    struct Case {
        const char* name;
        const char* text;  // null: the file does not exist
        const char* message;
    };
    const Case cases[] = {
        {"missing.ini", nullptr, "cannot open file"},
        {"twice.ini", "login = a\nlogin = b\n", "duplicate key name"},
        {"section.ini", "[broker\nlogin = a\n", "unmatched '['"},
    };
    for (const Case& c : cases) {
        if (c.text != nullptr) write(c.name, c.text);
        const Result r = run(c.name);
        // A configuration error still exits with status 0; it is reported only by the text checked
        // below.
        EXPECT_EQ(0, r.status) << c.name;
        // One line: the prefix, then the reader's own message naming the file.
        EXPECT_EQ(0u, r.out.rfind("Cannot read config: ", 0)) << r.out;
        EXPECT_NE(std::string::npos, r.out.find(c.name)) << r.out;
        EXPECT_NE(std::string::npos, r.out.find(c.message)) << r.out;
        EXPECT_EQ(1, std::count(r.out.begin(), r.out.end(), '\n')) << r.out;

        // The printed line, without its newline, must also appear in the log at ERROR level.
        const std::string line = r.out.substr(0, r.out.size() - 1);
        const std::string log = read("velmar.log");
        EXPECT_NE(std::string::npos, log.find("ERROR")) << log;
        EXPECT_NE(std::string::npos, log.find(line)) << log;
        EXPECT_EQ(std::string::npos, log.find("Loaded ")) << "the run record was built after a failure";
        // The log is removed so that the next case reads only its own run's log.
        fs::remove(dir_ / "velmar.log");
    }
}

TEST_F(VelmarProcess, ReadableConfigurationBuildsTheRunRecordQuietly) {
    write("run.ini", kGoodConf);
    // Arguments after the second are ignored, so all three command lines must behave alike.
    for (const char* args : {"run.ini", "run.ini out.txt", "run.ini out.txt ignored extra"}) {
        const Result r = run(args);
        EXPECT_EQ(0, r.status) << args;
        EXPECT_EQ("", r.out) << args;
        const std::string log = read("velmar.log");
        EXPECT_NE(std::string::npos, log.find("Loaded 2 of 2")) << args;
        // The password is configuration, never log text.
        EXPECT_EQ(std::string::npos, log.find("not-logged")) << args;
        fs::remove(dir_ / "velmar.log");
    }
}

TEST_F(VelmarProcess, DemoConfigurationIsReadable) {
    // The single quotes keep the source path a single shell word.
    const Result r = run("'" VELMAR_SOURCE_DIR "/examples/demo.ini'");
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("", r.out);
    EXPECT_NE(std::string::npos, read("velmar.log").find("Loaded 2 of 2"));
}
