#pragma once

// A parameter value by name. The text stays owned by the provider.
class ParameterProvider {
public:
    virtual ~ParameterProvider() = default;
    // Null when the provider has no value of that name.
    virtual const char* get(const char* name) = 0;

protected:
    ParameterProvider() = default;
    ParameterProvider(const ParameterProvider&) = delete;
    ParameterProvider& operator=(const ParameterProvider&) = delete;
};
