/*
 * Wraps one stdio stream and its path as an IFile. The path also serves as the file's id, and the
 * stream is closed when the object is destroyed.
 */
#pragma once
// IFile over a stdio stream opened by FileSystemAccessor.

#include <cstdio>
#include <string>

#include "orvane3/IFile.h"

namespace orvane3 {

class LocalFile : public TAddRefImpl<IFile> {
public:
    // Takes over `file` (closed on destruction).
    LocalFile(const std::string& path, std::FILE* file) : path_(path), file_(file) {}

    const char* id() const override { return path_.c_str(); }
    bool seek(long long offset, int origin, IError** error) override;
    long long position() override;
    long long size() override;
    bool eof() override;
    bool read(void* buffer, size_t length, size_t& done, IError** error) override;
    bool readLine(std::string& line, IError** error) override;
    bool readLineUnicode(std::wstring& line, IError** error) override;
    bool readDouble(double& value, IError** error) override;
    bool setvbuf(int mode, size_t size) override;
    bool write(const void* data, size_t length, IError** error) override;
    bool writeLine(const char* text, IError** error) override;
    bool writeLineUnicode(const wchar_t* text, IError** error) override;
    bool flush(IError** error) override;

private:
    // Private, so outside code cannot delete a file directly.
    ~LocalFile() override;
    bool fail(IError** error, const char* what);

    std::string path_;
    // Owned; closed by the destructor.
    std::FILE* file_;
    bool used_ = false;   // setvbuf is only allowed before the first operation
};

// Convert between wide strings and UTF-8 bytes. Decoding advances one byte after each malformed
// sequence, emitting one U+FFFD.
std::string utf8Encode(const std::wstring& text);
std::wstring utf8Decode(const std::string& text);

}  // namespace orvane3
