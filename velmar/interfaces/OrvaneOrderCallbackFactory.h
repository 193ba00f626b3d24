#pragma once
#include "velmar/interfaces/OrvaneTypes.h"

class IOrderCallback;

// Makes the callback that reports an order's outcome back to the engine instance
// that placed it; `cookie` is the engine's identifier of the operation.
class OrvaneOrderCallbackFactory {
public:
    virtual ~OrvaneOrderCallbackFactory() = default;
    virtual IOrderCallback* createCallback(orvane3::IInstance* instance, int cookie) = 0;

protected:
    OrvaneOrderCallbackFactory() = default;
    OrvaneOrderCallbackFactory(const OrvaneOrderCallbackFactory&) = delete;
    OrvaneOrderCallbackFactory& operator=(const OrvaneOrderCallbackFactory&) = delete;
};
