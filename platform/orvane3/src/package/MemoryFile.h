/*
 * Serves the id and text given at construction, both copied into members, through the IFile
 * interface. pos_ is the only state that changes; it starts at 0, and eof is true once it reaches
 * the size. setvbuf and flush do nothing and report success, while each write method reports a
 * permission error.
 */
#pragma once
// A read-only IFile over text held in memory (a package's script).

#include <string>

#include "orvane3/IFile.h"

namespace orvane3 {
namespace package {

class MemoryFile : public TAddRefImpl<IFile> {
public:
    MemoryFile(const std::string& id, const std::string& text) : id_(id), text_(text) {}

    const char* id() const override { return id_.c_str(); }
    bool seek(long long offset, int origin, IError** error) override;
    long long position() override { return static_cast<long long>(pos_); }
    long long size() override { return static_cast<long long>(text_.size()); }
    bool eof() override { return pos_ >= text_.size(); }
    bool read(void* buffer, size_t length, size_t& done, IError** error) override;
    bool readLine(std::string& line, IError** error) override;
    bool readLineUnicode(std::wstring& line, IError** error) override;
    bool readDouble(double& value, IError** error) override;
    bool setvbuf(int, size_t) override { return true; }
    bool write(const void*, size_t, IError** error) override { return readOnly(error); }
    bool writeLine(const char*, IError** error) override { return readOnly(error); }
    bool writeLineUnicode(const wchar_t*, IError** error) override { return readOnly(error); }
    bool flush(IError**) override { return true; }

private:
    // The destructor is private, so instances cannot live on the stack or be deleted directly;
    // their lifetime goes through the reference count.
    ~MemoryFile() override = default;
    bool readOnly(IError** error);

    std::string id_;
    std::string text_;
    size_t pos_ = 0;
};

}  // namespace package
}  // namespace orvane3
