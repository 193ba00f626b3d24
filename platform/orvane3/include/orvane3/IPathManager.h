#pragma once
// Tells a script runtime where the application's and a profile's folders are.
// The answers may be placeholders ("$(app_path)") that the file accessor
// resolves. Not reference counted: its owner keeps it alive.

#include "orvane3/Object.h"

namespace orvane3 {

class IPathManager : public IObjectNoRef {
public:
    ORVANE3_INTERFACE(IObjectNoRef, 0x6f7276616e653346ULL, 0x0000000000000002ULL)

    virtual const char* getAppPath() = 0;
    virtual const char* getProfilePath(const char* profile) = 0;
};

}  // namespace orvane3
