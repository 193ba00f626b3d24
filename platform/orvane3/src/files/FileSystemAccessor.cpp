/*
 * Gives file access limited to a set of root folders. init makes a folder absolute, records it as
 * the current location and adds it to the roots. Relative paths are later joined to that location
 * and normalised as text. resolvePath and enumerator check their results against the roots, and
 * open maps the engine's modes to POSIX flags and a stdio mode, then hands the stream to
 * LocalFile. Failures go through ErrorFactory with a stage, a code and a short text.
 */
#include "orvane3/FileSystemAccessor.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "files/FileEnumerator.h"
#include "files/LocalFile.h"

namespace fs = std::filesystem;

namespace orvane3 {

namespace {

// Splits at every '/' and keeps empty pieces. "/a//b/" gives "", "a", "", "b", "" because the loop
// runs while i <= size; an empty string still gives one empty piece.
std::vector<std::string> parts(const std::string& path) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        out.push_back(path.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

// A piece must be exactly "..", so a name such as "x..lua" does not count.
bool hasDotDot(const char* path) {
    for (const std::string& p : parts(path)) {
        if (p == "..") return true;
    }
    return false;
}

// "/" + the parts without "", "." and with ".." applied; "" when ".." climbs
// above the root.
std::string normalise(const std::string& absolutePath) {
    // E.g. "/a/./b/../c" keeps a and b, drops b at "..", and gives "/a/c"; "/a/.." gives "/".
    std::vector<std::string> kept;
    for (const std::string& p : parts(absolutePath)) {
        if (p.empty() || p == ".") continue;
        if (p == "..") {
            if (kept.empty()) return "";
            kept.pop_back();
        } else {
            kept.push_back(p);
        }
    }
    std::string out;
    for (const std::string& p : kept) out += "/" + p;
    return out.empty() ? "/" : out;
}

// The character after the folder prefix must be '/', so "/data/x" is under "/data" but "/database"
// is not.
bool under(const std::string& path, const std::string& folder) {
    if (folder == "/") return true;
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == '/');
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Resolves links in the parts that exist and keeps the rest as written; on an error the path comes
// back unchanged.
std::string canonical(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(path, ec);
    return ec ? path : p.string();
}

}  // namespace

IPermissions* FileSystemMetadataProvider::permissions(const char*) { return nullptr; }

FileAccessorBase::~FileAccessorBase() {
    if (metadata_) metadata_->release();
}

// The new provider is referenced before the old one is released, so passing the current provider
// again keeps it alive.
void FileAccessorBase::setMetadata(IFileMetadataProvider* provider) {
    if (provider) provider->addRef();
    if (metadata_) metadata_->release();
    metadata_ = provider;
}

IFileEnumerator* FileAccessorBase::enumerator(const char* masks, bool recursive, IError** error) {
    return enumerator(nullptr, splitMasks(masks), recursive, error);
}

IFileEnumerator* FileAccessorBase::enumerator(const char* folder, const char* masks, bool recursive,
                                              IError** error) {
    return enumerator(folder, splitMasks(masks), recursive, error);
}

// A relative folder is taken against the current location, or against the working directory before
// the first init. Each call moves the location. Roots are only added, and a duplicate is skipped.
bool FileSystemAccessor::init(const char* folder, IFileMetadataProvider* provider, IError** error) {
    if (!folder || !folder[0]) {
        ErrorFactory::throwError(error, STAGE_FILES, CODE_PATH_NOT_FOUND, "invalid_path");
        return false;
    }
    std::string f = absolute(folder);
    if (f.empty()) {
        ErrorFactory::throwError(error, STAGE_FILES, CODE_PATH_NOT_FOUND, "invalid_path");
        return false;
    }
    location_ = f;
    if (std::find(folders_.begin(), folders_.end(), f) == folders_.end()) folders_.push_back(f);
    setMetadata(provider);
    return true;
}

// A relative or empty path is joined to the location, or to the working directory when no location
// is set, or to "/" when that cannot be read. The result is "" when ".." climbs above the root.
std::string FileSystemAccessor::absolute(const char* path) const {
    std::string p = path ? path : "";
    if (p.empty() || p[0] != '/') {
        std::string base = location_;
        if (base.empty()) {
            char cwd[4096];
            base = ::getcwd(cwd, sizeof cwd) ? cwd : "/";
        }
        p = base + "/" + p;
    }
    return normalise(p);
}

// Relative paths start from `base` (or the location). The call fails on empty input, on climbing
// above the root, and on a result outside every root. It also fails when the path and its
// terminating zero do not fit in `length`.
bool FileSystemAccessor::resolvePath(const char* base, const char* path, char* buffer, size_t length) {
    if (!path || !path[0] || !buffer || length == 0) return false;
    std::string candidate;
    if (path[0] == '/') {
        candidate = normalise(path);
    } else {
        std::string dir = (base && base[0]) ? absolute(base) : location_;
        if (dir.empty()) return false;
        // A base naming a file stands for its folder, so paths relative to a file resolve beside
        // it.
        if (isRegularFile(dir)) dir = dir.substr(0, dir.rfind('/'));
        candidate = normalise(dir + "/" + path);
    }
    if (candidate.empty()) return false;
    // Inside a folder by name, and still inside once links are followed.
    std::string real = canonical(candidate);
    bool inside = false;
    for (const std::string& f : folders_) {
        // The name test and the link-resolved test must hold for the same root. Comparing against
        // the canonical root keeps a root reached through a link usable.
        if (under(candidate, f) && under(real, canonical(f))) inside = true;
    }
    if (!inside || candidate.size() >= length) return false;
    std::memcpy(buffer, candidate.c_str(), candidate.size() + 1);
    return true;
}

// Semicolons, commas, spaces and tabs all separate masks, and empty pieces are dropped. "*.lua;
// *.txt" gives "*.lua" and "*.txt"; null or blank input gives an empty list.
std::vector<std::string> FileAccessorBase::splitMasks(const char* masks) {
    std::vector<std::string> out;
    std::string cur;
    for (const char* p = masks ? masks : ""; ; ++p) {
        if (!*p || *p == ';' || *p == ',' || *p == ' ' || *p == '\t') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
            if (!*p) break;
        } else {
            cur.push_back(*p);
        }
    }
    return out;
}

IFileEnumerator* FileSystemAccessor::enumerator(const char* folder, const std::vector<std::string>& masks,
                                                bool recursive, IError** error) {
    // With no folder and no location, dir is empty, which no root accepts.
    std::string dir = (folder && folder[0]) ? absolute(folder) : location_;
    bool inside = false;
    for (const std::string& f : folders_) inside = inside || (!dir.empty() && under(dir, f));
    if (!inside) {
        ErrorFactory::throwError(error, STAGE_FILES, CODE_PERMISSION, ("path_not_allowed: " + dir).c_str());
        return nullptr;
    }
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        ErrorFactory::throwError(error, STAGE_FILES, CODE_PATH_NOT_FOUND, ("folder_not_found: " + dir).c_str());
        return nullptr;
    }
    std::vector<std::string> all = masks.empty() ? std::vector<std::string>{"*"} : masks;
    auto matches = [&all](const std::string& name) {
        for (const std::string& m : all) {
            // FNM_PERIOD: hidden files (editor leftovers) are never scripts.
            if (::fnmatch(m.c_str(), name.c_str(), FNM_PERIOD) == 0) return true;
        }
        return false;
    };
    std::vector<std::string> found;
    auto consider = [&](const fs::directory_entry& e) {
        std::error_code ec2;
        if (e.is_regular_file(ec2) && matches(e.path().filename().string())) found.push_back(e.path().string());
    };
    // Entries refused for lack of permission are skipped. Any other iteration error ends the loop
    // and fails the whole call.
    if (recursive) {
        for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec))
            consider(*it);
    } else {
        for (fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec))
            consider(*it);
    }
    if (ec) {
        ErrorFactory::throwError(error, STAGE_FILES, CODE_GENERIC, ("cannot_read_folder: " + dir).c_str());
        return nullptr;
    }
    // Sorted so the result does not depend on directory order.
    std::sort(found.begin(), found.end());
    return new FileList(std::move(found));
}

// Checks text only: the path is refused when empty, when a piece is "..", or when it contains
// "://".
bool FileSystemAccessor::isSupported(const char* path) {
    if (!path || !path[0] || hasDotDot(path)) return false;
    return std::strstr(path, "://") == nullptr;
}

bool FileSystemAccessor::exists(const char* path, IError** error) {
    if (!isSupported(path)) {
        ErrorFactory::throwError(error, STAGE_FILES, CODE_PERMISSION,
                                 (std::string("path_not_allowed: ") + (path ? path : "")).c_str());
        return false;
    }
    std::string p = absolute(path);
    if (!isRegularFile(p)) {
        ErrorFactory::throwError(error, STAGE_FILES, CODE_PATH_NOT_FOUND, ("file_not_found: " + p).c_str());
        return false;
    }
    return true;
}

IFile* FileSystemAccessor::open(const char* path, int openMode, int accessMode, int dataMode, IError** error) {
    if (!path || !path[0]) {
        ErrorFactory::throwError(error, STAGE_FILES, CODE_PATH_NOT_FOUND, "invalid_path");
        return nullptr;
    }
    if (!isSupported(path)) {
        ErrorFactory::throwError(error, STAGE_FILES, CODE_PERMISSION,
                                 (std::string("path_not_allowed: ") + path).c_str());
        return nullptr;
    }
    // Read-only access is allowed only with OPEN_EXISTING.
    if (openMode < OPEN_CREATE || openMode > OPEN_APPEND || accessMode < ACCESS_READ ||
        accessMode > ACCESS_READ_WRITE || dataMode < 0 || dataMode > DATA_BINARY ||
        (accessMode == ACCESS_READ && openMode != OPEN_EXISTING)) {
        // Creating, truncating or appending a file one cannot write makes no sense.
        ErrorFactory::throwError(error, STAGE_ENGINE, CODE_BAD_ARGUMENT, "invalid_mode");
        return nullptr;
    }
    std::string p = absolute(path);
    // E.g. ACCESS_WRITE with OPEN_CREATE gives O_WRONLY|O_CREAT|O_TRUNC. OPEN_EXISTING adds no
    // flag, so a missing file fails with ENOENT.
    int flags = accessMode == ACCESS_READ ? O_RDONLY : accessMode == ACCESS_WRITE ? O_WRONLY : O_RDWR;
    if (openMode == OPEN_CREATE) flags |= O_CREAT | O_TRUNC;
    if (openMode == OPEN_ALWAYS) flags |= O_CREAT;
    if (openMode == OPEN_APPEND) flags |= O_CREAT | O_APPEND;
    int fd = ::open(p.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) {
        int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            ErrorFactory::throwError(error, STAGE_FILES, CODE_PATH_NOT_FOUND, ("file_not_found: " + p).c_str());
        else
            ErrorFactory::throwError(error, STAGE_FILES, CODE_GENERIC,
                                     ("cannot_open_file: " + p + ": " + std::strerror(err)).c_str());
        return nullptr;
    }
    struct stat st;
    // A directory can be opened read-only, so the descriptor must prove to be a regular file
    // before it becomes a stream.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        ErrorFactory::throwError(error, STAGE_FILES, CODE_PATH_NOT_FOUND, ("not_a_file: " + p).c_str());
        return nullptr;
    }
    // The stdio mode must match the descriptor's access. fdopen neither creates nor truncates, so
    // "wb" relies on O_TRUNC set above.
    const char* mode = accessMode == ACCESS_READ ? "rb"
                       : openMode == OPEN_APPEND ? (accessMode == ACCESS_WRITE ? "ab" : "a+b")
                       : (accessMode == ACCESS_WRITE ? "wb" : "r+b");
    // On success the stream owns the descriptor and LocalFile owns the stream; on failure the
    // descriptor is closed here.
    std::FILE* f = ::fdopen(fd, mode);
    if (!f) {
        ::close(fd);
        ErrorFactory::throwError(error, STAGE_FILES, CODE_GENERIC, ("cannot_open_file: " + p).c_str());
        return nullptr;
    }
    return new LocalFile(p, f);
}

}  // namespace orvane3
