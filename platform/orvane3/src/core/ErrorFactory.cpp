/*
 * Builds the engine's errors. Each has a stage, a code, and an ordered list of file/line/message
 * entries, plus a joined text that is rebuilt whenever an entry is added. throwError fills a
 * caller's error slot, replacing what it held.
 */
#include "orvane3/Object.h"

#include <string>
#include <utility>
#include <vector>

namespace orvane3 {
namespace {

class ErrorEntryImpl : public TAddRefImpl<IErrorEntry> {
public:
    ErrorEntryImpl(std::string file, int line, std::string message)
        : file_(std::move(file)), line_(line), message_(std::move(message)) {}
    const char* file() const override { return file_.c_str(); }
    int line() const override { return line_; }
    const char* message() const override { return message_.c_str(); }

private:
    std::string file_;
    int line_;
    std::string message_;
};

class ErrorImpl : public TAddRefImpl<IError> {
public:
    ErrorImpl(int stage, int code) : stage_(stage), code_(code) {}

    int stage() const override { return stage_; }
    int code() const override { return code_; }
    int count() const override { return static_cast<int>(entries_.size()); }
    IErrorEntry* getEntry(int i) const override {
        if (!valid(i)) return nullptr;
        // Returns a new entry copied from the stored one, so it is not tied to entries_ and
        // survives later addEntry calls.
        return new ErrorEntryImpl(entries_[i].file, entries_[i].line, entries_[i].message);
    }
    const char* file(int i) const override { return valid(i) ? entries_[i].file.c_str() : ""; }
    int line(int i) const override { return valid(i) ? entries_[i].line : 0; }
    const char* message(int i) const override { return valid(i) ? entries_[i].message.c_str() : ""; }
    void addEntry(const char* file, int line, const char* message) override {
        // A null file or message is stored as "", so the readers never return null.
        entries_.push_back({file ? file : "", line, message ? message : ""});
        text_.clear();
        // Entries are joined by line ends, each written as "file:line: message", or as the message
        // alone when the file is empty. For example ("a.cpp", 7, "x") followed by ("", 0, "y")
        // gives "a.cpp:7: x\ny".
        for (const Entry& e : entries_) {
            if (!text_.empty()) text_ += '\n';
            if (!e.file.empty()) text_ += e.file + ":" + std::to_string(e.line) + ": ";
            text_ += e.message;
        }
    }
    const char* text() const override { return text_.c_str(); }

private:
    struct Entry {
        std::string file;
        int line;
        std::string message;
    };
    bool valid(int i) const { return i >= 0 && i < count(); }

    int stage_;
    int code_;
    std::vector<Entry> entries_;
    std::string text_;
};

}  // namespace

IError* ErrorFactory::create(int stage, int code, const char* text, const char* file, int line) {
    ErrorImpl* e = new ErrorImpl(stage, code);
    e->addEntry(file, line, text);
    return e;
}

void ErrorFactory::throwError(IError** error, int stage, int code, const char* text) {
    throwError(error, stage, code, text, "", 0);
}

void ErrorFactory::throwError(IError** error, int stage, int code, const char* text,
                              const char* file, int line) {
    // With no slot, nothing is created. An error already in the slot is released before the new
    // one takes its place.
    if (!error) return;
    if (*error) (*error)->release();
    *error = create(stage, code, text, file, line);
}

}  // namespace orvane3
