/*
 * Serves a parsed package's entries as read-only in-memory files under the package's path and
 * forwards every other request to an outer accessor. Each public method first asks entryOf whether
 * the path names an entry. On a miss it rewrites the path with outside, which places relative
 * paths under the application path, and hands it on. Without an outer accessor those misses fail
 * with a path-not-found error. A reference on the outer accessor is held from construction until
 * destruction.
 */
#include "package/PackageAccessor.h"

#include <fnmatch.h>

#include <cstring>
#include <vector>

#include "files/FileEnumerator.h"
#include "package/MemoryFile.h"

namespace orvane3 {
namespace package {

namespace {

// A relative path cleaned of "." and ".."; "" when ".." climbs out.
std::string cleanRelative(const std::string& path) {
    // Walks the '/'-separated parts, so "a/./b/../c" becomes "a/c". "a/../../b" becomes "" because
    // the second ".." has nothing left to pop. Empty parts from doubled or trailing slashes are
    // dropped.
    std::vector<std::string> kept;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string part = path.substr(i, j - i);
        if (part == "..") {
            if (kept.empty()) return "";
            kept.pop_back();
        } else if (!part.empty() && part != ".") {
            kept.push_back(part);
        }
        i = j + 1;
    }
    std::string out;
    for (const std::string& p : kept) out += (out.empty() ? "" : "/") + p;
    return out;
}

bool copyOut(const std::string& s, char* buffer, size_t length) {
    // Fails when there is no room for the terminating null: a 5-character result needs a length of
    // 6 or more.
    if (s.size() >= length) return false;
    std::memcpy(buffer, s.c_str(), s.size() + 1);
    return true;
}

}  // namespace

PackageAccessor::PackageAccessor(const std::string& prefix, const ParsedPackage& parsed,
                                 IFileAccessor* outer, const std::string& appPath)
    : prefix_(prefix), outer_(outer), appPath_(appPath) {
    // Each entry's text is copied into files_, keyed by its path inside the package.
    for (const PackageEntry& e : parsed.entries) files_[e.path] = e.text;
    if (outer_) outer_->addRef();
}

PackageAccessor::~PackageAccessor() {
    if (outer_) outer_->release();
}

std::string PackageAccessor::entryOf(const char* path) const {
    if (!path) return "";
    std::string p = path;
    std::string head = prefix_ + "/";
    // Both "<prefix>/a/b.lua" and a bare "a/b.lua" map to the entry "a/b.lua"; anything not in
    // files_ gives "".
    if (p.compare(0, head.size(), head) == 0) p = p.substr(head.size());
    return files_.count(p) ? p : "";
}

std::string PackageAccessor::outside(const char* path) const {
    std::string p = path ? path : "";
    // Empty, absolute and '$'-led paths pass through unchanged, as does every path when there is
    // no application path. Other paths become "<appPath>/<path>".
    if (p.empty() || p[0] == '/' || p[0] == '$' || appPath_.empty()) return p;
    return appPath_ + "/" + p;
}

bool PackageAccessor::resolvePath(const char* base, const char* path, char* buffer, size_t length) {
    if (!path || !path[0] || !buffer || length == 0) return false;
    // A path that names an entry resolves to its full path, whatever the base.
    if (!entryOf(path).empty()) return copyOut(fullPath(entryOf(path)), buffer, length);
    std::string baseEntry = entryOf(base);
    // A relative path is next tried against the directory of the base entry, or against the
    // package root when the base is the package itself. For example, base "<prefix>/lib/a.lua" and
    // path "../util.lua" give the candidate "util.lua".
    if (path[0] != '/' && (!baseEntry.empty() || (base && prefix_ == base))) {
        size_t slash = baseEntry.rfind('/');
        std::string dir = slash == std::string::npos ? "" : baseEntry.substr(0, slash);
        std::string candidate = cleanRelative(dir.empty() ? path : dir + "/" + path);
        if (!candidate.empty() && files_.count(candidate)) return copyOut(fullPath(candidate), buffer, length);
    }
    if (!outer_) return false;
    // Outside the package, absolute paths go to the outer accessor with an empty base. A relative
    // path is joined to an application path that contains '$' and passed with an empty base;
    // otherwise it is passed with the application path as its base.
    if (path[0] == '/') return outer_->resolvePath("", path, buffer, length);
    if (appPath_.find('$') != std::string::npos)
        return outer_->resolvePath("", (appPath_ + "/" + path).c_str(), buffer, length);
    return outer_->resolvePath(appPath_.c_str(), path, buffer, length);
}

IFileEnumerator* PackageAccessor::enumerator(const char* folder, const std::vector<std::string>& masks,
                                             bool recursive, IError** error) {
    // Only a null or empty folder, or the package path itself, lists the package; any other folder
    // is enumerated by the outer accessor.
    if (folder && folder[0] && prefix_ != folder) {
        if (!outer_) {
            ErrorFactory::throwError(error, STAGE_FILES, CODE_PATH_NOT_FOUND, "folder_not_found");
            return nullptr;
        }
        return outer_->enumerator(outside(folder).c_str(), masks, recursive, error);
    }
    std::vector<std::string> found;
    for (const auto& f : files_) {
        std::string name = f.first.substr(f.first.rfind('/') == std::string::npos ? 0 : f.first.rfind('/') + 1);
        // Without recursion only entries at the package root are listed. Masks are matched against
        // the name after the last '/', and FNM_PERIOD keeps wildcards from matching a leading dot.
        // An empty mask list matches every entry, and results come in files_ key order.
        if (!recursive && f.first.find('/') != std::string::npos) continue;
        bool match = masks.empty();
        for (const std::string& m : masks) match = match || ::fnmatch(m.c_str(), name.c_str(), FNM_PERIOD) == 0;
        if (match) found.push_back(fullPath(f.first));
    }
    return new FileList(std::move(found));
}

bool PackageAccessor::exists(const char* path, IError** error) {
    if (!entryOf(path).empty()) return true;
    if (!outer_) {
        ErrorFactory::throwError(error, STAGE_FILES, CODE_PATH_NOT_FOUND,
                                 (std::string("file_not_found: ") + (path ? path : "")).c_str());
        return false;
    }
    return outer_->exists(outside(path).c_str(), error);
}

bool PackageAccessor::isSupported(const char* path) {
    return !entryOf(path).empty() || (outer_ && outer_->isSupported(outside(path).c_str()));
}

IFile* PackageAccessor::open(const char* path, int openMode, int accessMode, int dataMode, IError** error) {
    std::string entry = entryOf(path);
    if (!entry.empty()) {
        // Entries can only be opened as existing and for reading, and dataMode is not consulted
        // for them. Each open gets its own MemoryFile with its own position.
        if (openMode != OPEN_EXISTING || accessMode != ACCESS_READ) {
            ErrorFactory::throwError(error, STAGE_FILES, CODE_PERMISSION,
                                     ("read_only: " + fullPath(entry)).c_str());
            return nullptr;
        }
        return new MemoryFile(fullPath(entry), files_[entry]);
    }
    if (!outer_) {
        ErrorFactory::throwError(error, STAGE_FILES, CODE_PATH_NOT_FOUND,
                                 (std::string("file_not_found: ") + (path ? path : "")).c_str());
        return nullptr;
    }
    return outer_->open(outside(path).c_str(), openMode, accessMode, dataMode, error);
}

}  // namespace package
}  // namespace orvane3
