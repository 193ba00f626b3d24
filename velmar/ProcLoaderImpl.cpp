/*
 * Resolves names through dlsym in the process's global symbol scope.
 */
#include "velmar/ProcLoaderImpl.h"

#include <dlfcn.h>

void* ProcLoaderImpl::load(const char* name) {
    if (name == nullptr || *name == '\0') return nullptr;
    return dlsym(RTLD_DEFAULT, name);
}
