#pragma once
// An open file as scripts and loaders see it, and a list of files.
// A file is used by one thread at a time.

#include <cstddef>
#include <string>

#include "orvane3/Object.h"

namespace orvane3 {

class IFile : public IObject {
public:
    ORVANE3_INTERFACE(IObject, 0x6f7276616e653346ULL, 0x0000000000000003ULL)

    enum Origin { SEEK_FROM_START = 0, SEEK_FROM_CURRENT = 1, SEEK_FROM_END = 2 };

    virtual const char* id() const = 0;   // the path it was opened with
    virtual bool seek(long long offset, int origin, IError** error) = 0;
    virtual long long position() = 0;
    virtual long long size() = 0;
    virtual bool eof() = 0;
    // Up to `length` bytes; `done` is the count read (0 at the end of the file).
    virtual bool read(void* buffer, size_t length, size_t& done, IError** error) = 0;
    // One line without its line end ("\n" or "\r\n"). At the end of the file:
    // false with no error and `line` untouched.
    virtual bool readLine(std::string& line, IError** error) = 0;
    // The same for UTF-8 text, decoded.
    virtual bool readLineUnicode(std::wstring& line, IError** error) = 0;
    // The next number (blanks skipped); false with no error at the end of the
    // file, false with an error when the text there is not a number.
    virtual bool readDouble(double& value, IError** error) = 0;
    // mode 0 full buffering, 1 line buffering, 2 none; size 0 keeps the size.
    virtual bool setvbuf(int mode, size_t size) = 0;
    virtual bool write(const void* data, size_t length, IError** error) = 0;
    virtual bool writeLine(const char* text, IError** error) = 0;         // adds "\n"
    virtual bool writeLineUnicode(const wchar_t* text, IError** error) = 0;  // as UTF-8
    virtual bool flush(IError** error) = 0;
};

// The files found for some masks, as a list fixed when it was made (sorted by
// path). Paths are absolute, or package-internal for a package's files.
class IFileEnumerator : public IObject {
public:
    ORVANE3_INTERFACE(IObject, 0x6f7276616e653346ULL, 0x0000000000000004ULL)

    virtual int count() const = 0;
    virtual const char* path(int i) const = 0;   // null outside 0..count()-1
};

}  // namespace orvane3
