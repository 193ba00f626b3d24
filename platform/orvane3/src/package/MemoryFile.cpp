/*
 * Implements the reading side of an in-memory file. Every read starts at pos_ and advances it by
 * what it consumed, so read, readLine and readDouble can be mixed on one stream. Writes fail with
 * a permission error through readOnly, and errors name the file by id_.
 */
#include "package/MemoryFile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "files/LocalFile.h"

namespace orvane3 {
namespace package {

bool MemoryFile::readOnly(IError** error) {
    ErrorFactory::throwError(error, STAGE_FILES, CODE_PERMISSION, ("read_only: " + id_).c_str());
    return false;
}

// The base is 0, the current position or the size. An origin value outside 0 to 2 fails, and so
// does a target before 0. A target past the end is kept; after it, read gives zero bytes and
// readLine returns false.
bool MemoryFile::seek(long long offset, int origin, IError** error) {
    long long base = origin == SEEK_FROM_START ? 0 : origin == SEEK_FROM_CURRENT ? position() : size();
    long long to = base + offset;
    if (origin < 0 || origin > 2 || to < 0) {
        ErrorFactory::throwError(error, STAGE_ENGINE, CODE_BAD_ARGUMENT, "invalid_seek");
        return false;
    }
    pos_ = static_cast<size_t>(to);
    return true;
}

bool MemoryFile::read(void* buffer, size_t length, size_t& done, IError**) {
    // Copies at most what remains. At or past the end, done is 0 and the call still succeeds,
    // which is how readAll in the loader knows to stop.
    done = pos_ < text_.size() ? std::min(length, text_.size() - pos_) : 0;
    if (done) std::memcpy(buffer, text_.data() + pos_, done);
    pos_ += done;
    return true;
}

bool MemoryFile::readLine(std::string& line, IError**) {
    if (pos_ >= text_.size()) return false;
    size_t end = text_.find('\n', pos_);
    std::string out = text_.substr(pos_, end == std::string::npos ? std::string::npos : end - pos_);
    // Without a newline the line runs to the end of the text; otherwise the position moves past
    // the '\n'. A trailing '\r' is dropped, so CRLF text reads like LF.
    pos_ = end == std::string::npos ? text_.size() : end + 1;
    if (!out.empty() && out.back() == '\r') out.pop_back();
    line.swap(out);
    return true;
}

bool MemoryFile::readLineUnicode(std::wstring& line, IError** error) {
    std::string raw;
    if (!readLine(raw, error)) return false;
    line = utf8Decode(raw);
    return true;
}

bool MemoryFile::readDouble(double& value, IError** error) {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    // Whitespace is skipped first. If only whitespace remains, the result is false with no error.
    if (pos_ >= text_.size()) return false;
    const char* start = text_.c_str() + pos_;
    char* end = nullptr;
    double v = std::strtod(start, &end);
    if (end == start) {
        ErrorFactory::throwError(error, STAGE_FILES, CODE_BAD_ARGUMENT, ("not_a_number: " + id_).c_str());
        return false;
    }
    // strtod stops at the first character that cannot extend the number, so for "  2.5x" the value
    // is 2.5 and the position is left at 'x'.
    pos_ += static_cast<size_t>(end - start);
    value = v;
    return true;
}

}  // namespace package
}  // namespace orvane3
