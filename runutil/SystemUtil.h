#pragma once
// Sleeping, directory listing and self-termination. Safe from any thread.
#include <cstdint>
#include <string>
#include <vector>

class SystemUtil {
public:
    SystemUtil() = delete;

    static void usleep(uint64_t micros);
    // Walks `directory` and all its subdirectories and appends to `out` (not cleared)
    // the bare name of every regular file whose extension, dot included, is exactly
    // `extension`. Answers the number of entries visited, matching or not, or -1
    // when `directory` is missing or not a directory. Unreadable subdirectories are skipped.
    static int listFiles(const std::string& directory, const std::string& extension, std::vector<std::string>& out);
    // Writes "Auto terminating.." to standard output and ends the process with
    // SIGTERM. Used when a thread is stuck for good, so it does not return.
    [[noreturn]] static void terminateProcess();
};
