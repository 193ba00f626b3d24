#pragma once

// Resolves the name of an exported factory function or init stage to its address.
class ProcLoader {
public:
    virtual ~ProcLoader() = default;
    // Null when no function of that name is exported.
    virtual void* load(const char* name) = 0;

protected:
    ProcLoader() = default;
    ProcLoader(const ProcLoader&) = delete;
    ProcLoader& operator=(const ProcLoader&) = delete;
};
