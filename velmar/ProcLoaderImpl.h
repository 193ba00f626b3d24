#pragma once
#include "velmar/interfaces/ProcLoader.h"

// Looks names up in the global symbol scope of the running process, where the
// executable exports its factory functions under their plain names.
class ProcLoaderImpl : public ProcLoader {
public:
    ProcLoaderImpl() = default;
    ~ProcLoaderImpl() override = default;
    void* load(const char* name) override;
};
