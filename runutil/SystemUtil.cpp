#include "runutil/SystemUtil.h"

#include <boost/filesystem.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

#include <unistd.h>

namespace fs = boost::filesystem;

void SystemUtil::usleep(uint64_t micros) { std::this_thread::sleep_for(std::chrono::microseconds(micros)); }

namespace {
std::string extensionOf(const std::string& name) {
    std::string::size_type dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

extern "C" void ignoreFault(int) {}
}  // namespace

int SystemUtil::listFiles(const std::string& directory, const std::string& extension, std::vector<std::string>& out) {
    boost::system::error_code ec;
    if (!fs::is_directory(directory, ec)) return -1;
    fs::recursive_directory_iterator it(directory, fs::directory_options::skip_permission_denied, ec);
    if (ec) return -1;
    int visited = 0;
    for (fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;  // an entry vanished under us or similar: keep what we have
        ++visited;
        std::string name = it->path().filename().string();
        if (fs::is_regular_file(it->status(ec)) && extensionOf(name) == extension) out.push_back(name);
    }
    return visited;
}

void SystemUtil::terminateProcess() {
    std::cout << "Auto terminating.." << std::flush;
    std::fflush(stdout);
    // Other threads may fault while the process is torn down; their handlers do
    // nothing and the pending SIGTERM ends the process.
    struct sigaction sa {};
    sa.sa_handler = ignoreFault;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGSEGV, &sa, nullptr);
    sigaction(SIGABRT, &sa, nullptr);
    sigaction(SIGILL, &sa, nullptr);
    // SIGTERM may have been inherited as ignored or blocked; the process must end.
    std::signal(SIGTERM, SIG_DFL);
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    pthread_sigmask(SIG_UNBLOCK, &term, nullptr);
    kill(getpid(), SIGTERM);
    _exit(128 + SIGTERM);  // not reached: an unblocked SIGTERM is delivered before kill returns
}
