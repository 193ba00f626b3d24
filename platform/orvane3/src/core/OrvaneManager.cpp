/*
 * Keeps the manager's state (its domains, one catalog of loaded profiles and a settings block per
 * language) and turns script files into profiles. loadIntoDomain reads each file, picks its
 * language and type, builds a runtime, and runs the script's top level to read its declaration.
 * Unless a profile of that type already holds the id, it then adds an indicator or strategy
 * profile to the catalog. Language services share the per-language settings blocks with the
 * manager. A failing file is merged into one error and does not stop the rest of the load.
 */
#include "orvane3/OrvaneManager.h"

#include "core/ProfileImpl.h"
#include "core/TextUtil.h"
#include "script/ScriptRuntime.h"

#include <memory>
#include <string>
#include <vector>

namespace orvane3 {

struct LanguageSettings {
    RuntimeSettings runtime;
    int optimize = 0;
};

// The catalog and the language settings sit behind shared pointers, so profiles and language
// services can keep them after this state is deleted with the manager.
struct OrvaneManager::State {
    ObjRef<IPermissions> permissions;
    std::vector<ObjRef<DomainImpl>> domains;
    std::shared_ptr<Catalog> catalog = std::make_shared<Catalog>();
    // Shared with the language services, which may outlive the manager.
    std::shared_ptr<LanguageSettings> languages[2] = {std::make_shared<LanguageSettings>(),
                                                      std::make_shared<LanguageSettings>()};
};

namespace {

// Reads and writes one language's settings block; several services for the same language all see
// the same block, since each is built from the manager's shared pointer.
class LanguageServiceImpl : public TAddRefImpl<ILanguageService> {
public:
    LanguageServiceImpl(int language, std::shared_ptr<LanguageSettings> settings)
        : language_(language), settings_(std::move(settings)) {}
    int language() const override { return language_; }
    const char* masks() const override { return EnumNames::languageMasks(language_); }
    bool setOption(int option, int value, IError** error) override {
        // Optimize accepts only 0, 1 or 2; a value such as 3 falls through to invalid_option
        // rather than being clamped.
        if (option == LANG_OPTION_OPTIMIZE && value >= 0 && value <= 2) {
            settings_->optimize = value;
            return true;
        }
        if (option == LANG_OPTION_INSTRUCTION_LIMIT && value >= 0) {
            // The system's Duktape is built without an interrupt hook, so a
            // JavaScript call cannot be stopped from outside: refuse a limit
            // rather than accept one that would never act.
            if (language_ == LANGUAGE_JAVASCRIPT && value > 0) {
                ErrorFactory::throwError(error, STAGE_ENGINE, CODE_BAD_ARGUMENT,
                                         "option_not_supported");
                return false;
            }
            settings_->runtime.instructionLimit = value;
            return true;
        }
        // Reached by unknown options and by values outside an option's range, such as a negative
        // instruction limit.
        ErrorFactory::throwError(error, STAGE_ENGINE, CODE_BAD_ARGUMENT, "invalid_option");
        return false;
    }
    int getOption(int option) const override {
        if (option == LANG_OPTION_OPTIMIZE) return settings_->optimize;
        if (option == LANG_OPTION_INSTRUCTION_LIMIT)
            return static_cast<int>(settings_->runtime.instructionLimit);
        return -1;
    }

private:
    int language_;
    std::shared_ptr<LanguageSettings> settings_;
};

// Loading gives the host no bridge to set up: the path manager goes nowhere.
class NoVmSettings : public TNoRefImpl<IVmSettingsCallback> {
public:
    void setPathManager(IPathManager*) override {}
};

// The language of a file the metadata does not fix: by its extension.
int languageOf(const std::string& path) {
    // The extension test is case-insensitive: "A.JS" is JavaScript, while "a.jsx" or a name
    // without an extension falls back to Lua.
    std::string lower = text::lower(path);
    if (lower.size() >= 3 && lower.compare(lower.size() - 3, 3, ".js") == 0) return LANGUAGE_JAVASCRIPT;
    return LANGUAGE_LUA;
}

// Clears out, then appends 8192-byte chunks until a read reports zero bytes; a failed open or read
// returns false with that call's error in error.
bool readAll(IFileAccessor* accessor, const char* path, std::string& out, IError** error) {
    ObjRef<IFile> file(accessor->open(path, OPEN_EXISTING, ACCESS_READ, DATA_BINARY, error));
    if (!file) return false;
    out.clear();
    char buf[8192];
    for (;;) {
        size_t done = 0;
        if (!file->read(buf, sizeof buf, done, error)) return false;
        if (done == 0) break;
        out.append(buf, done);
    }
    return true;
}

// Adds the failure of one file to the error of the whole load.
void addFailure(IError** error, IError* fileError, const char* path) {
    if (!error) {
        if (fileError) fileError->release();
        return;
    }
    // A failure that produced no error of its own still gets an entry naming the path.
    if (!fileError) fileError = ErrorFactory::create(STAGE_SCRIPT, CODE_GENERIC, "load_failed", path, 0);
    // The first failure hands its error over as the load's error; later ones copy their entries
    // into it and are released, so two failing files give one error holding both.
    if (!*error) {
        *error = fileError;
        return;
    }
    for (int i = 0; i < fileError->count(); ++i)
        (*error)->addEntry(fileError->file(i), fileError->line(i), fileError->message(i));
    fileError->release();
}

}  // namespace

const char* EnumNames::languageMasks(int language) {
    if (language == LANGUAGE_LUA) return "*.lua";
    if (language == LANGUAGE_JAVASCRIPT) return "*.js";
    return "";
}

OrvaneManager* OrvaneManager::createInstance(IPermissions* permissions) {
    return new OrvaneManager(permissions);
}

OrvaneManager::OrvaneManager(IPermissions* permissions) : state_(new State) {
    state_->permissions = ObjRef<IPermissions>::share(permissions);
}

OrvaneManager::~OrvaneManager() { delete state_; }

long OrvaneManager::addRef() { return refs_.fetch_add(1) + 1; }

long OrvaneManager::release() {
    long left = refs_.fetch_sub(1) - 1;
    if (left == 0) delete this;
    return left;
}

// Names are compared case-sensitively and a null name is the empty name; an existing name returns
// that domain and ignores the new description.
IDomain* OrvaneManager::createDomain(const char* name, const char* description) {
    std::string n = name ? name : "";
    for (const auto& d : state_->domains)
        if (n == d->name()) return d.get();
    state_->domains.emplace_back(new DomainImpl(n, description ? description : ""));
    return state_->domains.back().get();
}

std::vector<IDomain*> OrvaneManager::getDomains() const {
    std::vector<IDomain*> out;
    for (const auto& d : state_->domains) out.push_back(d.get());
    return out;
}

ILanguageService* OrvaneManager::getLanguageService(int language) {
    if (language != LANGUAGE_LUA && language != LANGUAGE_JAVASCRIPT) return nullptr;
    return new LanguageServiceImpl(language, state_->languages[language]);
}

IPermissions* OrvaneManager::getPermissions() const { return state_->permissions.get(); }

bool OrvaneManager::loadIntoDomain(IDomain* domain, IFileAccessor* accessor, IFileEnumerator* files,
                                   LoadMetadata* metadata, IError** error) {
    if (!domain || !accessor || !files) {
        ErrorFactory::throwError(error, STAGE_ENGINE, CODE_BAD_ARGUMENT, "invalid_argument");
        return false;
    }
    IFileMetadataProvider* meta = accessor->metadata();
    // Stays true only if every listed file became a profile; a failing file does not stop the
    // files after it.
    bool allLoaded = true;
    for (int i = 0; i < files->count(); ++i) {
        const char* path = files->path(i);
        if (!path) continue;
        IError* fileError = nullptr;
        std::string text;
        if (!readAll(accessor, path, text, &fileError)) {
            addFailure(error, fileError, path);
            allLoaded = false;
            continue;
        }
        auto data = std::make_shared<ProfileData>();
        data->path = path;
        data->text = std::move(text);
        // With a metadata provider, its language and type apply to every file; without one, the
        // extension picks the language and every file is read as a strategy.
        data->language = meta ? meta->expectedLanguage() : languageOf(path);
        int type = meta ? meta->expectedType() : OBJECT_STRATEGY;
        IPermissions* perms = meta ? meta->permissions(path) : nullptr;  // new reference
        // The provider's permissions are adopted as a new reference; when it gives none, the file
        // shares the manager's permissions.
        data->permissions = perms ? ObjRef<IPermissions>(perms)
                                  : ObjRef<IPermissions>::share(state_->permissions.get());
        data->accessor = ObjRef<IFileAccessor>::share(accessor);
        data->domain = ObjRef<IDomain>::share(domain);
        data->settings = state_->languages[data->language == LANGUAGE_JAVASCRIPT ? 1 : 0]->runtime;
        data->catalog = state_->catalog;

        RuntimeContext ctx;
        ctx.scriptPath = path;
        ctx.permissions = data->permissions.get();
        ctx.accessor = accessor;
        ctx.settings = data->settings;
        // This runtime only runs the top level and reads the declaration; it is destroyed at the
        // end of the iteration, so the profile keeps just the data.
        std::unique_ptr<ScriptRuntime> rt = createRuntime(data->language, ctx);
        if (!rt) {
            addFailure(error, ErrorFactory::create(STAGE_SCRIPT, CODE_GENERIC, "unsupported_language", path, 0), path);
            allLoaded = false;
            continue;
        }
        if (metadata && metadata->host()) {
            // Loading runs the script's top level, so the host may shape it as for an instance.
            NoVmSettings vm;
            metadata->host()->setupVm(data->language, type, &vm, data->language, rt->vmHandle());
        }
        // The top level must run before the declaration can be read; either failure leaves its
        // error in fileError for addFailure.
        if (!rt->load(data->text, &fileError) || !rt->readDeclaration(type, data->decl, &fileError)) {
            addFailure(error, fileError, path);
            allLoaded = false;
            continue;
        }
        // Ids are unique per object type across all domains, compared case-insensitively: a second
        // indicator "Foo" in another domain is refused, a strategy "Foo" is not.
        if (state_->catalog->find(type, data->decl.id.c_str())) {
            std::string why = "duplicate_id: " + data->decl.id + " is already loaded";
            addFailure(error, ErrorFactory::create(STAGE_SCRIPT, CODE_GENERIC, why.c_str(), path, 0), path);
            allLoaded = false;
            continue;
        }
        // For example, domain "main" and path "x/a.lua" give "main/x/a.lua".
        data->fullName = std::string(domain->name()) + "/" + path;
        ObjRef<IProfile> profile;
        if (type == OBJECT_INDICATOR)
            profile.reset(new IndicatorProfileImpl(data));
        else
            profile.reset(new StrategyProfileImpl(data));
        state_->catalog->profiles.push_back(std::move(profile));
    }
    return allLoaded;
}

// Lists the catalog's profiles of one type in load order; a null domain means every domain,
// otherwise domains match by pointer.
static IProfiles* collect(const OrvaneManager::State* state, IDomain* domain, int type) {
    ProfilesImpl* list = new ProfilesImpl;
    for (const auto& p : state->catalog->profiles)
        if (p->objectType() == type && (!domain || p->domain() == domain)) list->add(p.get());
    return list;
}

IProfiles* OrvaneManager::getIndicatorProfiles(IDomain* domain) {
    return collect(state_, domain, OBJECT_INDICATOR);
}

IProfiles* OrvaneManager::getStrategyProfiles(IDomain* domain) {
    return collect(state_, domain, OBJECT_STRATEGY);
}

}  // namespace orvane3
