#pragma once
// What a loaded script declares: its profile. Profiles live in domains owned by
// the manager; they are reference counted so a caller may keep one.

#include "orvane3/Instance.h"
#include "orvane3/Object.h"
#include "orvane3/Parameters.h"
#include "orvane3/PriceStream.h"

namespace orvane3 {

class IHost;

// A group of loaded scripts, e.g. "main" or a package.
class IDomain : public IObject {
public:
    ORVANE3_INTERFACE(IObject, 0x6f7276616e653305ULL, 0x0000000000000001ULL)

    virtual const char* name() const = 0;
    virtual const char* description() const = 0;
};

class IProfile : public IObject {
public:
    ORVANE3_INTERFACE(IObject, 0x6f7276616e653305ULL, 0x0000000000000002ULL)

    // Upper case; unique per object type over all domains.
    virtual const char* id() const = 0;
    virtual const char* name() const = 0;
    // Domain name, "/" and the script's path: what a log line names it by.
    virtual const char* fullName() const = 0;
    virtual const char* description() const = 0;
    virtual const char* sourcePath() const = 0;
    virtual int language() const = 0;
    virtual int objectType() const = 0;
    virtual IDomain* domain() const = 0;                  // no reference added
    virtual IParameterSet* createParameters() const = 0;  // new reference, defaults
};

class IIndicatorProfile : public IProfile {
public:
    ORVANE3_INTERFACE(IProfile, 0x6f7276616e653305ULL, 0x0000000000000003ULL)

    // A new instance computing over `source`; null parameters: the defaults.
    virtual IIndicatorInstance* createInstance(IHost* host, IPriceStream* source,
                                               IParameterSet* params, IError** error) = 0;
};

class IStrategyProfile : public IProfile {
public:
    ORVANE3_INTERFACE(IProfile, 0x6f7276616e653305ULL, 0x0000000000000004ULL)

    // A new instance trading on the two streams (ask may be null).
    virtual IStrategyInstance* createInstance(IHost* host, IPriceStream* bid, IPriceStream* ask,
                                              IParameterSet* params, IError** error) = 0;
};

// A snapshot list of profiles (a new reference from the manager).
class IProfiles : public IObject {
public:
    ORVANE3_INTERFACE(IObject, 0x6f7276616e653305ULL, 0x0000000000000005ULL)

    virtual int count() const = 0;
    virtual IProfile* get(int i) const = 0;             // no reference added
    virtual IProfile* find(const char* id) const = 0;   // case-insensitive
};

}  // namespace orvane3
