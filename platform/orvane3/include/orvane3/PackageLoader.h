#pragma once
// Packages: several indicator and strategy scripts in one file (format:
// docs/packages.md). The loader parses the file, then loads its scripts into
// the manager's first domain, one group per language and object type, through
// an accessor over the package's own files (paths "<package path>/<entry path>",
// so errors name the script inside the package).
//
// Errors: a package that cannot be read is stage 2 (code 6 when it is missing);
// a malformed package is stage 2, code 2, with the package path and the line
// of the fault in the error entry and a message beginning "bad_package: ".
// Script errors come from the manager's loading as usual.

#include "orvane3/FileSystemAccessor.h"
#include "orvane3/IPermissions.h"
#include "orvane3/Object.h"

namespace orvane3 {

class OrvaneManager;
class LoadMetadata;

namespace package {

// What a package's file is, as the permissions provider is told.
struct FileMetadata {
    const char* package;   // the package's name (its "Name:" header or file name)
    const char* path;      // the entry path inside the package
    int language;          // Language
    int objectType;        // ObjectType
};

class IPermissionsProvider : public IObject {
public:
    ORVANE3_INTERFACE(IObject, 0x6f7276616e65334bULL, 0x0000000000000001ULL)

    // The policy for one file of a package, as a new reference (null: the
    // manager's policy).
    virtual IPermissions* getPermission(const char* packageName, const FileMetadata* file) = 0;
};

class IPackageLoader : public IObject {
public:
    ORVANE3_INTERFACE(IObject, 0x6f7276616e65334bULL, 0x0000000000000002ULL)

    // The folder against which the package's scripts resolve files that are
    // not in the package (placeholders such as "$(app_path)" are left for the
    // file accessor); default: the package file's folder.
    virtual void setAppPath(const char* path) = 0;
    // The accessor files outside the package are reached through (no
    // reference kept beyond the loader's life; one is added).
    virtual void setFileAccessor(IFileAccessor* accessor) = 0;
    // Reads the package at `path` through `accessor` (null: the one set
    // above) and loads its scripts. false with an error on any failure; scripts
    // loaded before a failing one stay loaded.
    virtual bool load(OrvaneManager* manager, IPermissionsProvider* permissions,
                      IFileAccessor* accessor, const char* path, LoadMetadata* metadata,
                      IError** error) = 0;
};

class PackageLoaderFactory {
public:
    // A new loader (new reference).
    static IPackageLoader* createPackageLoader();
};

}  // namespace package
}  // namespace orvane3
