#pragma once

// The operating-system services a script may ask for through the engine.
class OSProvider {
public:
    virtual ~OSProvider() = default;
    virtual int rename(const char* from, const char* to) = 0;
    virtual int remove(const char* path) = 0;
    virtual void exit(int status) = 0;
    virtual int execute(const char* command) = 0;
    virtual const char* getenv(const char* name) = 0;
    virtual const char* get_error(int code) = 0;

protected:
    OSProvider() = default;
    OSProvider(const OSProvider&) = delete;
    OSProvider& operator=(const OSProvider&) = delete;
};
