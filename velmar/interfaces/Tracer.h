#pragma once

class Tracer {
public:
    // Trace levels.
    enum { LEVEL_STRATEGY = 0, LEVEL_PROCESS = 1 };

    virtual ~Tracer() = default;
    // One trace line: level 0 for a strategy's traces, 1 for process events.
    virtual void trace(const char* text, int level) = 0;

protected:
    Tracer() = default;
    Tracer(const Tracer&) = delete;
    Tracer& operator=(const Tracer&) = delete;
};
