#pragma once
// Running indicators and strategies. An instance is made by its profile, used
// by one thread at a time (the thread that prepares and updates it), and calls
// its host back from inside prepare, update and asyncOperationFinished only.

#include "orvane3/FileSystemAccessor.h"  // ObjectType, Language
#include "orvane3/Object.h"
#include "orvane3/Parameters.h"
#include "orvane3/PriceStream.h"
#include "orvane3/Values.h"

namespace orvane3 {

class IHost;
class IProfile;

// Answers of asyncOperationFinished.
enum AsyncAnswer {
    ASYNC_DONE = 0,     // a handler heard the completion
    ASYNC_IGNORED = 1,  // nobody waits for that cookie (e.g. a killed timer); not an error
    ASYNC_REFUSED = 2,  // the handler failed; the error slot says why
};

class IInstance : public IObject {
public:
    ORVANE3_INTERFACE(IObject, 0x6f7276616e653304ULL, 0x0000000000000001ULL)

    virtual IProfile* profile() const = 0;          // no reference added
    virtual IHost* host() const = 0;                // no reference added
    virtual IParameterSet* parameters() const = 0;  // no reference added
    virtual int objectType() const = 0;

    // Runs the script's preparation once; false with an error when it failed.
    virtual bool prepare(IError** error) = 0;
    // One update (a new tick or bar in the source streams).
    virtual bool update(IError** error) = 0;

    // Completion of an asynchronous operation the instance started through its
    // host (history, timer, trading events, order). `types` has one letter per
    // value: B bool, I int, D double, S string (null string read as "").
    virtual int asyncOperationFinished(int cookie, IError** error, const char* types,
                                       const ParameterValue* values) = 0;
    // The same with C arguments: B and I as int, D as double, S as const char*.
    int onAsyncOperationFinished(int cookie, IError** error, const char* types, ...);
};

class IStrategyInstance : public IInstance {
public:
    ORVANE3_INTERFACE(IInstance, 0x6f7276616e653304ULL, 0x0000000000000002ULL)

    virtual IPriceStream* bid() const = 0;  // no reference added
    virtual IPriceStream* ask() const = 0;  // may be null
};

class IIndicatorInstance : public IInstance {
public:
    ORVANE3_INTERFACE(IInstance, 0x6f7276616e653304ULL, 0x0000000000000003ULL)

    virtual IPriceStream* source() const = 0;   // no reference added
    // "ID(param, param, ...)": what a trace or a chart calls this instance.
    virtual const char* idText() const = 0;
    virtual int outputCount() const = 0;
    virtual IPriceStream* output(int i) const = 0;  // no reference added; null outside range
    virtual const char* outputName(int i) const = 0;
};

}  // namespace orvane3
