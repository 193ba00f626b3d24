#pragma once
// The file accessor a package's scripts are loaded and run with: the
// package's own files from memory (read only), everything else through the
// accessor the package was read with, relative to the application path.

#include <map>
#include <string>

#include "orvane3/FileSystemAccessor.h"
#include "orvane3/PackageLoader.h"
#include "package/PackageFormat.h"

namespace orvane3 {
namespace package {

class PackageAccessor : public FileAccessorBase {
public:
    // `prefix` is the package file's path; entry "a/b.lua" is "<prefix>/a/b.lua".
    // A reference to `outer` is kept.
    PackageAccessor(const std::string& prefix, const ParsedPackage& parsed, IFileAccessor* outer,
                    const std::string& appPath);

    // The metadata the next load uses (a reference is kept).
    using FileAccessorBase::setMetadata;
    // "<prefix>/<entry path>"
    std::string fullPath(const std::string& entryPath) const { return prefix_ + "/" + entryPath; }
    // The entry path of a full path, "" when it is none of the package's.
    std::string entryOf(const char* path) const;

    bool resolvePath(const char* base, const char* path, char* buffer, size_t length) override;
    const char* location() override { return prefix_.c_str(); }
    using FileAccessorBase::enumerator;
    IFileEnumerator* enumerator(const char* folder, const std::vector<std::string>& masks,
                                bool recursive, IError** error) override;
    bool exists(const char* path, IError** error = nullptr) override;
    bool isSupported(const char* path) override;
    IFile* open(const char* path, int openMode, int accessMode, int dataMode,
                IError** error) override;

private:
    ~PackageAccessor() override;
    // A path outside the package as the outer accessor should see it.
    std::string outside(const char* path) const;

    std::string prefix_;
    std::map<std::string, std::string> files_;   // entry path -> text
    IFileAccessor* outer_;
    std::string appPath_;
};

}  // namespace package
}  // namespace orvane3
