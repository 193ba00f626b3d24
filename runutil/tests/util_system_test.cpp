/*
 * Exercises SystemUtil's directory listing, sleep and process termination against the real
 * operating system. ListFilesTest builds a throwaway tree under /tmp for each test in SetUp and
 * removes it with rm -rf in TearDown, so no test sees another's files. The termination test forks
 * a child whose standard output is a pipe, then checks from the parent how the child ended and
 * what it printed.
 */
#include "runutil/SystemUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class ListFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/velmar_listfiles_XXXXXX";
        // mkdtemp replaces the XXXXXX in place, so root_ takes the unique name from the buffer.
        ASSERT_NE(nullptr, mkdtemp(pattern));
        root_ = pattern;
    }
    void TearDown() override {
        // The single quotes keep the path a single shell word.
        std::string cmd = "rm -rf '" + root_ + "'";
        ASSERT_EQ(0, std::system(cmd.c_str()));
    }
    void dir(const std::string& rel) { ASSERT_EQ(0, mkdir((root_ + "/" + rel).c_str(), 0700)); }
    // The temporary stream writes one byte and closes at the end of the statement, so the file is
    // complete before listFiles runs.
    void file(const std::string& rel) { std::ofstream(root_ + "/" + rel) << "x"; }

    std::string root_;
};

TEST_F(ListFilesTest, WalksSubdirectoriesAndMatchesTheExactExtension) {
    dir("sub");
    dir("sub/deeper");
    dir("dir.lua");  // a directory is never listed, whatever its name
    file("a.lua");
    file("b.LUA");
    file("c.luac");
    file("d.js");
    file("sub/e.lua");
    file("sub/deeper/f.lua");
    file("sub/deeper/g.txt.lua");
    file("noext");

    std::vector<std::string> out{"kept"};
    // Matching is on the exact, case-sensitive ending: b.LUA and c.luac are left out and g.txt.lua
    // is kept. Names come back without their directory and are appended after existing entries.
    int visited = SystemUtil::listFiles(root_, ".lua", out);
    EXPECT_EQ(11, visited);  // three directories and eight files
    ASSERT_FALSE(out.empty());
    EXPECT_EQ("kept", out.front());
    // The preset entry is skipped and the rest are sorted, because the walk order is not fixed.
    std::vector<std::string> found(out.begin() + 1, out.end());
    std::sort(found.begin(), found.end());
    EXPECT_EQ((std::vector<std::string>{"a.lua", "e.lua", "f.lua", "g.txt.lua"}), found);
}

TEST_F(ListFilesTest, EmptyDirectoryVisitsNothing) {
    std::vector<std::string> out;
    EXPECT_EQ(0, SystemUtil::listFiles(root_, ".lua", out));
    EXPECT_TRUE(out.empty());
}

TEST_F(ListFilesTest, MissingDirectoryOrPlainFileAnswersMinusOne) {
    file("plain.lua");
    std::vector<std::string> out;
    EXPECT_EQ(-1, SystemUtil::listFiles(root_ + "/missing", ".lua", out));
    // A path that is a file answers -1 just like a missing one, and out is left empty.
    EXPECT_EQ(-1, SystemUtil::listFiles(root_ + "/plain.lua", ".lua", out));
    EXPECT_TRUE(out.empty());
}

TEST(SystemUtilTest, UsleepWaitsAtLeastTheGivenTime) {
    auto start = std::chrono::steady_clock::now();
    SystemUtil::usleep(20000);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::microseconds(20000));
}

// Runs terminateProcess in a child whose standard output is a pipe, and answers the
// child's wait status and what it wrote.
void runTerminatingChild(bool ignoreTermFirst, int& status, std::string& output) {
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    // Stdio buffers are flushed before fork so that pending output is not written twice, once by
    // each process.
    std::fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        // With SIGTERM ignored beforehand, the child checks that terminateProcess still ends by
        // SIGTERM.
        if (ignoreTermFirst) std::signal(SIGTERM, SIG_IGN);
        SystemUtil::terminateProcess();
    }
    // The parent closes its write end so that read sees end of file once the child exits.
    close(fds[1]);
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) output.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
}

TEST(SystemUtilTest, TerminateProcessSaysSoAndDiesOfSigterm) {
    for (bool ignoreTermFirst : {false, true}) {
        int status = 0;
        std::string output;
        runTerminatingChild(ignoreTermFirst, status, output);
        EXPECT_TRUE(WIFSIGNALED(status)) << "ignored first: " << ignoreTermFirst;
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(SIGTERM, WTERMSIG(status));
        }
        // The text has no trailing newline, and it must arrive in the pipe before the child dies.
        EXPECT_EQ("Auto terminating..", output);
    }
}

}  // namespace
