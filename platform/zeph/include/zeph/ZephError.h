#pragma once
// The archive library's error object.
//
// Contract for every call that takes `IZephError** error`: on failure the
// callee stores a new error there (the caller owns that reference and releases
// it); on success it leaves the slot untouched. The slot should hold null on
// entry; a null slot is allowed and the error is then dropped.

namespace zeph {

class IZephError {
public:
    // A new error starts with one reference owned by the receiver; `release`
    // deletes it when the count reaches zero. Both answer the count after it.
    virtual long addRef() = 0;
    virtual long release() = 0;
    // What went wrong, in one line; valid while the error lives.
    virtual const char* getText() const = 0;

protected:
    virtual ~IZephError() = default;
};

}  // namespace zeph
