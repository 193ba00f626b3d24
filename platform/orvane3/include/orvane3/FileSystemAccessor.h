#pragma once
// How the engine reaches files: every indicator, strategy and package file, and
// every file a script opens, goes through an IFileAccessor.
//
// Loading (OrvaneManager::loadIntoDomain): the loader takes each path of the
// enumerator, opens it with open(path, OPEN_EXISTING, ACCESS_READ, DATA_BINARY),
// reads it whole, and asks the accessor's metadata() for the expected language,
// the object type and permissions(path) of the file.
//
// Scripts: a path a script gives is first resolved with resolvePath(the
// script's own file, path) and only the answer is opened. resolvePath is the
// sandbox gate: its answer always lies inside one of the accessor's folders.
//
// FileSystemAccessor is the engine's accessor over the local disk; the
// application may derive from it (e.g. to rewrite paths) and call the base
// operations. Its folders: every folder ever given to init (the newest is
// location()). Errors: a missing file is stage 2, code 6 ("file_not_found");
// a path that is refused is stage 2, code 7 ("path_not_allowed"); bad modes
// stage 1, code 4 ("invalid_mode"); other failures stage 2, code 1.
// Used by the thread that loads or runs scripts; not locked.

#include <string>
#include <vector>

#include "orvane3/IFile.h"
#include "orvane3/IPermissions.h"
#include "orvane3/Object.h"

namespace orvane3 {

enum ObjectType { OBJECT_INDICATOR = 1, OBJECT_STRATEGY = 2 };
enum Language { LANGUAGE_LUA = 0, LANGUAGE_JAVASCRIPT = 1 };

enum OpenMode {
    OPEN_CREATE = 0,     // create, or truncate an existing file
    OPEN_EXISTING = 1,   // the file must exist
    OPEN_ALWAYS = 2,     // open, creating it when missing
    OPEN_APPEND = 3,     // open or create, every write goes to the end
};
enum AccessMode { ACCESS_READ = 0, ACCESS_WRITE = 1, ACCESS_READ_WRITE = 2 };
enum DataMode { DATA_TEXT = 1, DATA_BINARY = 2 };   // the same bytes on this platform; 0 = text

// What the loader expects of the files it is given.
class IFileMetadataProvider : public IObject {
public:
    ORVANE3_INTERFACE(IObject, 0x6f7276616e653346ULL, 0x0000000000000010ULL)

    virtual int expectedLanguage() = 0;   // Language
    virtual int expectedType() = 0;       // ObjectType
    // The policy the file's scripts run under, as a new reference; null: the
    // loader applies the manager's permission object.
    virtual IPermissions* permissions(const char* file) = 0;
};

// The engine's metadata provider: a fixed language and type; permissions()
// answers null (the manager's policy).
class FileSystemMetadataProvider : public TAddRefImpl<IFileMetadataProvider> {
public:
    FileSystemMetadataProvider(int language, int objectType)
        : language_(language), type_(objectType) {}
    int expectedLanguage() override { return language_; }
    int expectedType() override { return type_; }
    IPermissions* permissions(const char* file) override;

protected:
    ~FileSystemMetadataProvider() override = default;

private:
    int language_;
    int type_;
};

class IFileAccessor : public IObject {
public:
    ORVANE3_INTERFACE(IObject, 0x6f7276616e653346ULL, 0x0000000000000011ULL)

    // `path` resolved against `base` (a folder, or a file meaning its folder;
    // relative bases are taken from location()) into `buffer` (always
    // terminated). false when the result is not inside the accessor's folders
    // or does not fit in `length`.
    virtual bool resolvePath(const char* base, const char* path, char* buffer,
                             size_t length) = 0;
    virtual const char* location() = 0;
    // The files of a folder (default: location()) whose names match one of the
    // masks ("*.lua;*.js": separated by ';', ',' or blanks; '*', '?' and
    // [...] as in shell patterns; case counts), optionally in subfolders too.
    // New reference; null with an error for a folder that cannot be read.
    virtual IFileEnumerator* enumerator(const char* masks, bool recursive, IError** error) = 0;
    virtual IFileEnumerator* enumerator(const char* folder, const char* masks, bool recursive,
                                        IError** error) = 0;
    virtual IFileEnumerator* enumerator(const char* folder, const std::vector<std::string>& masks,
                                        bool recursive, IError** error) = 0;
    // Whether a regular file is there; false without one, with a stage 2,
    // code 6 error when an error slot is given.
    virtual bool exists(const char* path, IError** error = nullptr) = 0;
    // Whether this accessor can serve the path at all: a local path, no URL,
    // no ".." part.
    virtual bool isSupported(const char* path) = 0;
    // Opens a file (relative paths from location()). A path with a ".." part
    // is refused, so a path built by joining folders cannot climb out of them.
    // New reference, or null with an error.
    virtual IFile* open(const char* path, int openMode, int accessMode, int dataMode,
                        IError** error) = 0;
    // The provider given to init (no reference added); may be null.
    virtual IFileMetadataProvider* metadata() = 0;
};

// What every accessor of the engine shares: the mask-text enumerator forms
// (the masks split, then the list form) and the metadata provider, held with
// one reference.
class FileAccessorBase : public TAddRefImpl<IFileAccessor> {
public:
    IFileEnumerator* enumerator(const char* masks, bool recursive, IError** error) override;
    IFileEnumerator* enumerator(const char* folder, const char* masks, bool recursive,
                                IError** error) override;
    using IFileAccessor::enumerator;
    IFileMetadataProvider* metadata() override { return metadata_; }

    // The masks text split into single masks.
    static std::vector<std::string> splitMasks(const char* masks);

protected:
    ~FileAccessorBase() override;
    // Keeps a reference to the provider (null: none) and drops the previous one.
    void setMetadata(IFileMetadataProvider* provider);

private:
    IFileMetadataProvider* metadata_ = nullptr;
};

class FileSystemAccessor : public FileAccessorBase {
public:
    FileSystemAccessor() = default;

    // Makes `folder` the location and adds it to the accessor's folders; the
    // provider replaces the previous one (a reference is kept). The folder
    // need not exist yet. Empty or null folder: stage 2, code 6, "invalid_path".
    virtual bool init(const char* folder, IFileMetadataProvider* provider, IError** error);

    bool resolvePath(const char* base, const char* path, char* buffer, size_t length) override;
    const char* location() override { return location_.c_str(); }
    using FileAccessorBase::enumerator;
    IFileEnumerator* enumerator(const char* folder, const std::vector<std::string>& masks,
                                bool recursive, IError** error) override;
    bool exists(const char* path, IError** error = nullptr) override;
    bool isSupported(const char* path) override;
    IFile* open(const char* path, int openMode, int accessMode, int dataMode,
                IError** error) override;

protected:
    ~FileSystemAccessor() override = default;
    // `path` made absolute (relative to location()) and cleaned of "." and
    // ".." parts; "" when ".." would climb above "/".
    std::string absolute(const char* path) const;

private:
    std::string location_;
    std::vector<std::string> folders_;
};

}  // namespace orvane3
