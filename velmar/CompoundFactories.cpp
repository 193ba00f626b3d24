// Factories that combine two other slots of the run record into one service.
#include "runutil/Logging.h"
#include "velmar/Catalogue.h"
#include "velmar/RunInit.h"

extern "C" void* get_composite_history(void* arg) {
    RunInit* init = static_cast<RunInit*>(arg);
    if (init == nullptr) return nullptr;
    if (init->oldHistory == nullptr) LOG_DEBUG("No old history specified");
    if (init->newHistory == nullptr) {
        LOG_DEBUG("No new history specified");
        return nullptr;
    }
    void* oldHistory = nullptr;
    if (init->oldHistory != nullptr) {
        oldHistory = init->oldHistory(init);
        if (oldHistory == nullptr) LOG_DEBUG("Cannot create old history");
    }
    void* newHistory = init->newHistory(init);
    if (newHistory == nullptr) {
        LOG_DEBUG("Cannot create new history");
        return nullptr;
    }
    // The composite provider over the two (old may be null) and the run's instruments
    // is not built yet, so there is nothing to hand out.
    return nullptr;
}

extern "C" void* get_compound_commands(void* arg) {
    RunInit* init = static_cast<RunInit*>(arg);
    if (init == nullptr) return nullptr;
    if (init->commandLight == nullptr) {
        LOG_DEBUG("No light_commands specified");
        return nullptr;
    }
    if (init->commandHeavy == nullptr) {
        LOG_DEBUG("No heavy_commands command specified");
        return nullptr;
    }
    if (init->commandLight(init) == nullptr) {
        LOG_DEBUG("Cannot create light commands");
        return nullptr;
    }
    if (init->commandHeavy(init) == nullptr) {
        LOG_DEBUG("Cannot create heavy commands");
        return nullptr;
    }
    // The compound source that gates the heavy source behind the light one is not
    // built yet, so there is nothing to hand out.
    return nullptr;
}
