#pragma once
// The engine's entry point: domains of loaded indicators and strategies.
//
// Loading reads every file of an enumerator through a file accessor, runs it
// once to read its declaration (identifier, name, parameters) and keeps a
// profile per file. Identifiers are upper case and unique per object type over
// all domains; a file whose identifier is already loaded is refused. Each file
// that fails adds one entry (its path, the line, the reason) to the error; the
// other files still load.
//
// The manager, its domains and profiles are used by one thread at a time.
// Instances keep what they need alive on their own, so the manager may be
// released before them.

#include "orvane3/FileSystemAccessor.h"
#include "orvane3/Host.h"
#include "orvane3/IFile.h"
#include "orvane3/IPermissions.h"
#include "orvane3/Object.h"
#include "orvane3/Profiles.h"

#include <string>
#include <vector>

namespace orvane3 {

// Who loads: the host the scripts run with and the locale of texts.
class LoadMetadata {
public:
    LoadMetadata(IHost* host, const char* locale)
        : host_(host), locale_(locale ? locale : "en") {}
    IHost* host() const { return host_; }
    const char* locale() const { return locale_.c_str(); }

private:
    IHost* host_;  // not owned
    std::string locale_;
};

// Options of a language service.
enum LanguageOption {
    // Lua: 0 interpreter only, 1 and 2 the same on this engine (no compiler
    // behind it; kept so settings written for other builds are accepted).
    // JavaScript: ignored.
    LANG_OPTION_OPTIMIZE = 0,
    // Instructions a single call into a script may run before it is stopped
    // with "instruction_limit_exceeded" (0: no limit). Lua only: JavaScript
    // refuses a limit above 0 ("option_not_supported"), its interpreter has
    // no way to be interrupted.
    LANG_OPTION_INSTRUCTION_LIMIT = 1,
};

class ILanguageService : public IObject {
public:
    ORVANE3_INTERFACE(IObject, 0x6f7276616e653309ULL, 0x0000000000000001ULL)

    virtual int language() const = 0;
    virtual const char* masks() const = 0;
    virtual bool setOption(int option, int value, IError** error) = 0;
    virtual int getOption(int option) const = 0;
};

class EnumNames {
public:
    // "*.lua" for Lua, "*.js" for JavaScript, "" otherwise.
    static const char* languageMasks(int language);
};

class OrvaneManager {
public:
    // A new manager with one reference; `permissions` (may be null: allow
    // everything but native libraries) is the policy of files that get none
    // of their own; a reference is kept.
    static OrvaneManager* createInstance(IPermissions* permissions);

    long addRef();
    long release();

    // A new domain owned by the manager (no reference added), or the existing
    // one of that name.
    IDomain* createDomain(const char* name, const char* description);
    std::vector<IDomain*> getDomains() const;

    // Lua (0) or JavaScript (1); new reference, null for another language.
    ILanguageService* getLanguageService(int language);

    bool loadIntoDomain(IDomain* domain, IFileAccessor* accessor, IFileEnumerator* files,
                        LoadMetadata* metadata, IError** error);

    // Snapshots (new reference) of one domain's profiles, or all of them for a
    // null domain, in load order.
    IProfiles* getIndicatorProfiles(IDomain* domain);
    IProfiles* getStrategyProfiles(IDomain* domain);

    IPermissions* getPermissions() const;  // no reference added; may be null

    struct State;

private:
    explicit OrvaneManager(IPermissions* permissions);
    ~OrvaneManager();
    OrvaneManager(const OrvaneManager&) = delete;
    OrvaneManager& operator=(const OrvaneManager&) = delete;

    std::atomic<long> refs_{1};
    State* state_;
};

}  // namespace orvane3
