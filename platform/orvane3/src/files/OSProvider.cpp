/*
 * Keeps one process-wide OSProvider, which can be set at any time and is read atomically. A
 * built-in default serves until a provider is set. The default wraps the C library and reports
 * failures as errno values.
 */
#include "orvane3/OSProvider.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orvane3 {

namespace {
std::atomic<OSProvider*> gProvider{nullptr};
}

// Stores the pointer without taking ownership; storing null brings back the default.
void OSProvider::initInst(OSProvider* provider) { gProvider.store(provider); }

OSProvider* OSProvider::getInst() {
    static DefaultOSProvider fallback;
    OSProvider* p = gProvider.load();
    return p ? p : &fallback;
}

int DefaultOSProvider::rename(const char* from, const char* to) {
    if (!from || !to) return EINVAL;
    return std::rename(from, to) == 0 ? 0 : errno;
}

int DefaultOSProvider::remove(const char* path) {
    if (!path) return EINVAL;
    return std::remove(path) == 0 ? 0 : errno;
}

void DefaultOSProvider::exit(int status) { std::exit(status); }

// Runs nothing: a command gives -1, and null gives 0, which std::system uses to say no command
// processor exists.
int DefaultOSProvider::execute(const char* command) { return command ? -1 : 0; }

std::string DefaultOSProvider::getenv(const char* name) {
    const char* v = name ? std::getenv(name) : nullptr;
    // An unset variable and an empty one both give "".
    return v ? v : "";
}

std::string DefaultOSProvider::get_error(int number) {
    char buf[256];
    return strerror_r(number, buf, sizeof buf);
}

}  // namespace orvane3
