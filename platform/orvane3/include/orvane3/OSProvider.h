#pragma once
// The operating-system services a script may ask for (Lua's os.rename,
// os.remove, os.exit, os.execute, os.getenv and the error texts). The script
// runtimes reach the process and its environment only through the process-wide
// provider, after the permission policy has allowed the operation.

#include <string>

namespace orvane3 {

class OSProvider {
public:
    virtual ~OSProvider() = default;
    virtual int rename(const char* from, const char* to) = 0;   // 0 on success
    virtual int remove(const char* path) = 0;                   // 0 on success
    virtual void exit(int status) = 0;
    virtual int execute(const char* command) = 0;
    virtual std::string getenv(const char* name) = 0;           // "" when unset
    virtual std::string get_error(int number) = 0;

    // Sets the process-wide provider (not owned; it must outlive its use).
    // Null goes back to the default.
    static void initInst(OSProvider* provider);
    // The process-wide provider; a DefaultOSProvider unless one was set.
    static OSProvider* getInst();
};

// The default, used when the application installs none. rename, remove,
// exit, getenv and get_error (strerror) are the platform's own. execute runs
// nothing: handing a script's text to a shell would let any script run any
// command with the server's rights, so it answers -1 (and 0, "no command
// processor", for a null command). An application that wants commands run
// installs its own provider.
class DefaultOSProvider : public OSProvider {
public:
    int rename(const char* from, const char* to) override;
    int remove(const char* path) override;
    void exit(int status) override;
    int execute(const char* command) override;
    std::string getenv(const char* name) override;
    std::string get_error(int number) override;
};

}  // namespace orvane3
