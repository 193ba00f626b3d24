#pragma once

// Receives process-wide events (1 connection lost, 2 reconnecting, ...) on the
// thread that raised them.
class GlobalEventListener {
public:
    virtual ~GlobalEventListener() = default;
    virtual void onGlobalEvent(int code, const char* text) = 0;

protected:
    GlobalEventListener() = default;
    GlobalEventListener(const GlobalEventListener&) = delete;
    GlobalEventListener& operator=(const GlobalEventListener&) = delete;
};
