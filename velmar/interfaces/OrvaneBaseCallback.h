#pragma once
#include "velmar/interfaces/OrvaneTypes.h"

// Second base of every engine-facing callback: reports the stored completion to the
// engine instance. Only called on the strategy thread. Never deleted through this
// interface (no virtual destructor).
class OrvaneBaseCallback {
public:
    virtual bool _notifyAsync(orvane3::IError** error) = 0;

protected:
    OrvaneBaseCallback() = default;
    OrvaneBaseCallback(const OrvaneBaseCallback&) = delete;
    OrvaneBaseCallback& operator=(const OrvaneBaseCallback&) = delete;
    ~OrvaneBaseCallback() = default;
};
