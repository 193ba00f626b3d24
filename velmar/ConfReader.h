#pragma once
#include "velmar/LocalProperties.h"

struct RunInit;

// Turns the local properties into the run record: factory slots resolved by name,
// numbers converted, paths copied. Runs once on the main thread; never fails (a
// missing property gives an empty slot, an empty text or 0).
class ConfReader {
public:
    // A new record from the built-in table; the caller keeps it for the whole run.
    static RunInit* readConf();
    // The same from a given table.
    static RunInit* readConf(const LocalProperties& props);
};
