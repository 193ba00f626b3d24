#pragma once
// The permission policy a loaded script (or package) runs under. The script
// runtime asks it before every sensitive operation, naming the resource (a
// path, a URL, a library name, a command; "" when there is none).

#include "orvane3/Object.h"

namespace orvane3 {

enum PermissionKind {
    PERM_NATIVE_LIBRARY = 0,   // load native code into the process; no policy of
                               // the application grants it, the runtimes never do it
    PERM_FILE_READ = 1,
    PERM_FILE_WRITE = 2,
    PERM_FILE_DELETE = 3,      // remove and rename
    PERM_PROCESS_EXECUTE = 4,  // run a command (through OSProvider::execute)
    PERM_PROCESS_EXIT = 5,     // end the process (through OSProvider::exit)
    PERM_ENVIRONMENT = 6,      // read environment variables
    PERM_TRADING = 7,          // orders through the terminal
    PERM_ALERTS = 8,
    PERM_TIMERS = 9,
    PERM_TABLES = 10,          // trading tables and trading properties
    PERM_HISTORY = 11,         // price history requests
    PERM_HTTP = 12,            // HTTP requests
};

class IPermissions : public IObject {
public:
    ORVANE3_INTERFACE(IObject, 0x6f7276616e653346ULL, 0x0000000000000001ULL)

    virtual bool checkPermission(int kind, const char* resource) = 0;
};

}  // namespace orvane3
