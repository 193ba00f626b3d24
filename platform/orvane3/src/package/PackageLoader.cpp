/*
 * Loads a package file into the manager. It reads the whole file through the given or stored
 * accessor, parses it, and wraps the result in a PackageAccessor. It then loads the scripts into a
 * single domain, one group per language and object type. Before each group the accessor receives a
 * PackageMetadata for that group, which gives the group's expected language and type and the
 * package's per-script permissions. A failing group does not stop the rest, and their errors are
 * merged into one.
 */
#include "orvane3/PackageLoader.h"

#include <string>
#include <utility>
#include <vector>

#include "files/FileEnumerator.h"
#include "orvane3/OrvaneManager.h"
#include "package/PackageAccessor.h"
#include "package/PackageFormat.h"

namespace orvane3 {
namespace package {

namespace {

// Language, type and the package's permissions for one group of scripts.
class PackageMetadata : public TAddRefImpl<IFileMetadataProvider> {
public:
    PackageMetadata(int language, int type, IPermissionsProvider* permissions,
                    const std::string& name, const PackageAccessor* accessor)
        : language_(language), type_(type), permissions_(permissions), name_(name),
          accessor_(accessor) {}
    int expectedLanguage() override { return language_; }
    int expectedType() override { return type_; }
    // Asks the provider under the package name, passing a FileMetadata built from the name, the
    // file's entry path inside the package, the language and the type. Without a provider the
    // result is null.
    IPermissions* permissions(const char* file) override {
        if (!permissions_) return nullptr;
        std::string entry = accessor_->entryOf(file);
        FileMetadata meta{name_.c_str(), entry.c_str(), language_, type_};
        return permissions_->getPermission(name_.c_str(), &meta);
    }

private:
    ~PackageMetadata() override = default;
    int language_;
    int type_;
    IPermissionsProvider* permissions_;   // alive during the load that uses this
    std::string name_;
    // Not reference counted; load keeps the accessor alive for its whole group loop.
    const PackageAccessor* accessor_;
};

bool readAll(IFileAccessor* accessor, const char* path, std::string& out, std::string& id,
             IError** error) {
    // The file is opened as existing, read-only and binary, then read in 8192-byte chunks until a
    // read returns no bytes. Its id becomes the package's identity.
    ObjRef<IFile> file(accessor->open(path, OPEN_EXISTING, ACCESS_READ, DATA_BINARY, error));
    if (!file) return false;
    id = file->id();
    char buf[8192];
    for (;;) {
        size_t done = 0;
        if (!file->read(buf, sizeof buf, done, error)) return false;
        if (done == 0) return true;
        out.append(buf, done);
    }
}

// The error of the whole load gathers the entries of every failed group.
void gather(IError** error, IError* part) {
    // A null part adds nothing, and with no error out-parameter the part is released. While *error
    // is null, the part becomes the load's error as is; later parts have their entries copied into
    // it and are then released.
    if (!part) return;
    if (!error) {
        part->release();
        return;
    }
    if (!*error) {
        *error = part;
        return;
    }
    for (int i = 0; i < part->count(); ++i) (*error)->addEntry(part->file(i), part->line(i), part->message(i));
    part->release();
}

class PackageLoaderImpl : public TAddRefImpl<IPackageLoader> {
public:
    void setAppPath(const char* path) override { appPath_ = path ? path : ""; }
    void setFileAccessor(IFileAccessor* accessor) override { accessor_ = ObjRef<IFileAccessor>::share(accessor); }

    bool load(OrvaneManager* manager, IPermissionsProvider* permissions, IFileAccessor* accessor,
              const char* path, LoadMetadata* metadata, IError** error) override {
        // An accessor passed in takes precedence over the one set with setFileAccessor.
        IFileAccessor* acc = accessor ? accessor : accessor_.get();
        if (!manager || !acc || !path || !path[0]) {
            ErrorFactory::throwError(error, STAGE_ENGINE, CODE_BAD_ARGUMENT, "invalid_argument");
            return false;
        }
        std::string text, id;
        if (!readAll(acc, path, text, id, error)) return false;
        ParsedPackage parsed;
        int line = 0;
        std::string why;
        if (!parsePackage(text, parsed, line, why)) {
            // A parse fault is reported as a syntax error at the file's id and the line that
            // parsePackage gave.
            ErrorFactory::throwError(error, STAGE_FILES, CODE_SYNTAX, why.c_str(), id.c_str(), line);
            return false;
        }
        size_t slash = id.rfind('/');
        std::string fileName = slash == std::string::npos ? id : id.substr(slash + 1);
        // For example, id "/data/pkgs/tools.pkg" with no Name header gives the name "tools.pkg".
        // Unless setAppPath was called with a non-empty path, it also gives the application path
        // "/data/pkgs".
        std::string name = parsed.name.empty() ? fileName : parsed.name;
        std::string appPath = appPath_;
        if (appPath.empty()) appPath = slash == std::string::npos ? "" : id.substr(0, slash);

        std::vector<IDomain*> domains = manager->getDomains();
        // Scripts go into the manager's first domain, or into a new "main" domain when there is
        // none.
        IDomain* domain = domains.empty() ? manager->createDomain("main", "main") : domains.front();
        ObjRef<PackageAccessor> pkg(new PackageAccessor(id, parsed, acc, appPath));

        // One load per language and object type, in the order they first appear.
        std::vector<std::pair<int, int>> groups;
        // The linear search keeps first-appearance order. For example, a Lua indicator, a JS
        // strategy and another Lua indicator make two groups, the first holding both Lua scripts.
        for (const PackageEntry& e : parsed.entries) {
            std::pair<int, int> g{e.language, e.objectType};
            bool known = false;
            for (const auto& k : groups) known = known || k == g;
            if (!known) groups.push_back(g);
        }
        bool ok = true;
        for (const auto& g : groups) {
            std::vector<std::string> paths;
            for (const PackageEntry& e : parsed.entries) {
                if (e.language == g.first && e.objectType == g.second) paths.push_back(pkg->fullPath(e.path));
            }
            ObjRef<PackageMetadata> meta(new PackageMetadata(g.first, g.second, permissions, name, pkg.get()));
            // The metadata must be set before loadIntoDomain so that this load sees the group's
            // language, type and permissions. The listed paths are full package paths, which
            // entryOf maps back to entries.
            pkg->setMetadata(meta.get());
            ObjRef<FileList> list(new FileList(std::move(paths)));
            IError* part = nullptr;
            // A failed group sets ok to false, but the loop goes on.
            if (!manager->loadIntoDomain(domain, pkg.get(), list.get(), metadata, &part)) ok = false;
            gather(error, part);
        }
        // Clears the last group's metadata so the accessor holds no reference to it after the
        // load.
        pkg->setMetadata(nullptr);
        return ok;
    }

private:
    ~PackageLoaderImpl() override = default;
    std::string appPath_;
    ObjRef<IFileAccessor> accessor_;
};

}  // namespace

IPackageLoader* PackageLoaderFactory::createPackageLoader() { return new PackageLoaderImpl(); }

}  // namespace package
}  // namespace orvane3
