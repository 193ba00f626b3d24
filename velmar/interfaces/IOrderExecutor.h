#pragma once
#include <string>
#include "velmar/interfaces/OrvaneTypes.h"

class IOrderCallback;

class IOrderExecutor {
public:
    virtual ~IOrderExecutor() = default;
    // Sends one order request built from the engine's value map. Returns the request
    // identifier (children's identifiers joined by "," for a request with children),
    // owned by the executor until its next call; null with `error` set on failure.
    virtual const char* executeOrder(IOrderCallback* callback, orvane3::IValueMap* values,
                                     std::string& error) = 0;

protected:
    IOrderExecutor() = default;
    IOrderExecutor(const IOrderExecutor&) = delete;
    IOrderExecutor& operator=(const IOrderExecutor&) = delete;
};
