/*
 * Implements IFile over one stdio stream. Reads, writes and seeks go through the C library, and
 * each failure becomes an error naming the operation and the file's path. Lines of wide characters
 * are converted to and from UTF-8 bytes. Most operations set used_, after which setvbuf fails.
 */
#include "files/LocalFile.h"

#include <sys/stat.h>

#include <string>

namespace orvane3 {

// Closing the stream also closes the descriptor it was opened on.
LocalFile::~LocalFile() { std::fclose(file_); }

// Always answers false, so callers can write `ok || fail(...)`.
bool LocalFile::fail(IError** error, const char* what) {
    ErrorFactory::throwError(error, STAGE_FILES, CODE_GENERIC, (std::string(what) + ": " + path_).c_str());
    return false;
}

bool LocalFile::seek(long long offset, int origin, IError** error) {
    used_ = true;
    int whence = origin == SEEK_FROM_CURRENT ? SEEK_CUR : origin == SEEK_FROM_END ? SEEK_END : SEEK_SET;
    // An origin outside 0..2 is refused before any seek.
    if (origin < 0 || origin > 2) {
        ErrorFactory::throwError(error, STAGE_ENGINE, CODE_BAD_ARGUMENT, "invalid_seek_origin");
        return false;
    }
    return fseeko(file_, offset, whence) == 0 || fail(error, "seek_failed");
}

long long LocalFile::position() {
    used_ = true;
    return ftello(file_);
}

// Flushes first so buffered writes count; answers -1 when fstat fails.
long long LocalFile::size() {
    std::fflush(file_);
    struct stat st;
    return fstat(fileno(file_), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// Reads one byte ahead and pushes it back, so the end is seen before a read reaches it.
bool LocalFile::eof() {
    used_ = true;
    int c = std::fgetc(file_);
    if (c == EOF) return true;
    std::ungetc(c, file_);
    return false;
}

// A short count without a stream error means end of file and still succeeds; `done` says how many
// bytes arrived.
bool LocalFile::read(void* buffer, size_t length, size_t& done, IError** error) {
    used_ = true;
    done = std::fread(buffer, 1, length, file_);
    if (done < length && std::ferror(file_)) return fail(error, "read_failed");
    return true;
}

// Reads up to '\n' and drops one trailing '\r', so CRLF files give the same lines. A last line
// without '\n' is still returned. Only a read that gets no byte answers false, and it sets no
// error.
bool LocalFile::readLine(std::string& line, IError** error) {
    used_ = true;
    std::string out;
    int c;
    bool any = false;
    while ((c = std::fgetc(file_)) != EOF) {
        any = true;
        if (c == '\n') break;
        out.push_back(static_cast<char>(c));
    }
    if (std::ferror(file_)) return fail(error, "read_failed");
    if (!any) return false;   // end of file, no error
    if (!out.empty() && out.back() == '\r') out.pop_back();
    line.swap(out);
    return true;
}

bool LocalFile::readLineUnicode(std::wstring& line, IError** error) {
    std::string raw;
    if (!readLine(raw, error)) return false;
    line = utf8Decode(raw);
    return true;
}

// fscanf skips leading white space. EOF without a stream error means end of file (false, no
// error); a match count of 0 means the next text is not a number.
bool LocalFile::readDouble(double& value, IError** error) {
    used_ = true;
    double v = 0;
    int r = std::fscanf(file_, "%lf", &v);
    if (r == 1) {
        value = v;
        return true;
    }
    if (r == EOF && !std::ferror(file_)) return false;
    if (r == EOF) return fail(error, "read_failed");
    ErrorFactory::throwError(error, STAGE_FILES, CODE_BAD_ARGUMENT, ("not_a_number: " + path_).c_str());
    return false;
}

// Mode 0 is full buffering, 1 line buffering, 2 none; a size of 0 asks for BUFSIZ.
bool LocalFile::setvbuf(int mode, size_t size) {
    if (used_ || mode < 0 || mode > 2) return false;
    int m = mode == 0 ? _IOFBF : mode == 1 ? _IOLBF : _IONBF;
    return std::setvbuf(file_, nullptr, m, size ? size : BUFSIZ) == 0;
}

bool LocalFile::write(const void* data, size_t length, IError** error) {
    used_ = true;
    // A zero-length write with null data succeeds.
    if (length && !data) return fail(error, "write_failed");
    return std::fwrite(data, 1, length, file_) == length || fail(error, "write_failed");
}

bool LocalFile::writeLine(const char* text, IError** error) {
    std::string s = text ? text : "";
    s.push_back('\n');
    return write(s.data(), s.size(), error);
}

bool LocalFile::writeLineUnicode(const wchar_t* text, IError** error) {
    std::string s = utf8Encode(text ? text : L"");
    s.push_back('\n');
    return write(s.data(), s.size(), error);
}

bool LocalFile::flush(IError** error) {
    used_ = true;
    return std::fflush(file_) == 0 || fail(error, "flush_failed");
}

// Code points above 0x10FFFF and surrogates become U+FFFD. E.g. U+00E9 gives 0xC3 0xA9, and U+20AC
// gives 0xE2 0x82 0xAC.
std::string utf8Encode(const std::wstring& text) {
    std::string out;
    for (wchar_t wc : text) {
        unsigned long c = static_cast<unsigned long>(wc);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Malformed sequences become U+FFFD, one per offending byte.
std::wstring utf8Decode(const std::string& text) {
    std::wstring out;
    size_t i = 0, n = text.size();
    while (i < n) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        // The lead byte gives the number of continuation bytes: 110xxxxx one, 1110xxxx two,
        // 11110xxx three. A stray continuation byte or 11111xxx gives -1. E.g. "\xC3(" yields
        // U+FFFD for 0xC3, then '('.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        unsigned long c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = extra >= 0;
        for (int k = 1; ok && k <= extra; ++k) {
            if (i + k >= n) { ok = false; break; }
            unsigned char cb = static_cast<unsigned char>(text[i + k]);
            if ((cb & 0xC0) != 0x80) ok = false;
            else c = (c << 6) | (cb & 0x3F);
        }
        if (!ok) {
            out.push_back(static_cast<wchar_t>(0xFFFD));
            ++i;
            continue;
        }
        out.push_back(static_cast<wchar_t>(c));
        i += extra + 1;
    }
    return out;
}

}  // namespace orvane3
