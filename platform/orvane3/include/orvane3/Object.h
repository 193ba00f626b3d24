#pragma once
// The engine's object model: reference-counted objects that answer interface
// queries by a 128-bit id, and the error object every failing call fills in.
//
// Contract for every engine call that takes `IError** error`: on failure the
// callee stores a new error there (the caller owns that reference and releases
// it); on success it leaves the slot untouched. Passing a null slot is allowed.

#include <atomic>
#include <cstdint>
#include <type_traits>

namespace orvane3 {

struct InterfaceId {
    uint64_t hi;
    uint64_t lo;
    constexpr bool operator==(const InterfaceId& o) const { return hi == o.hi && lo == o.lo; }
    constexpr bool operator!=(const InterfaceId& o) const { return !(*this == o); }
};

// Declares the interface id and the parent interface used by is/to lookups.
#define ORVANE3_INTERFACE(parent, hi, lo)                                   \
    using Parent = parent;                                                  \
    static constexpr ::orvane3::InterfaceId IID{(hi), (lo)};

// Objects whose lifetime somebody else manages (e.g. a value map entry owned by
// its map). `to` sets *out to the object viewed as the asked interface (no
// reference added) and answers true, or sets null and answers false.
class IObjectNoRef {
public:
    using Parent = void;
    static constexpr InterfaceId IID{0x6f7276616e653300ULL, 0x0000000000000001ULL};

    virtual ~IObjectNoRef() = default;
    virtual bool is(const InterfaceId& iid) const = 0;
    virtual bool to(const InterfaceId& iid, void** out) = 0;

    template <class T> T* as() {
        void* p = nullptr;
        return to(T::IID, &p) ? static_cast<T*>(p) : nullptr;
    }
    template <class T> bool isA() const { return is(T::IID); }
};

// Reference-counted object. A new object starts with one reference owned by its
// creator; `release` deletes it when the count reaches zero. Both answer the
// count after the change.
class IObject : public IObjectNoRef {
public:
    ORVANE3_INTERFACE(IObjectNoRef, 0x6f7276616e653300ULL, 0x0000000000000002ULL)

    virtual long addRef() = 0;
    virtual long release() = 0;
};

namespace detail {
template <class I>
void* castChain(I* self, const InterfaceId& iid) {
    if (iid == I::IID) return static_cast<void*>(self);
    if constexpr (!std::is_void<typename I::Parent>::value)
        return castChain<typename I::Parent>(static_cast<typename I::Parent*>(self), iid);
    else
        return nullptr;
}
template <class I>
bool isChain(const InterfaceId& iid) {
    if (iid == I::IID) return true;
    if constexpr (!std::is_void<typename I::Parent>::value)
        return isChain<typename I::Parent>(iid);
    else
        return false;
}
}  // namespace detail

// Implements is/to over every listed interface (and their parents) and an
// atomic reference count. With several interfaces the first one wins for the
// shared bases IObject and IObjectNoRef.
template <class First, class... Rest>
class TAddRefImpl : public First, public Rest... {
public:
    TAddRefImpl() = default;
    TAddRefImpl(const TAddRefImpl&) = delete;
    TAddRefImpl& operator=(const TAddRefImpl&) = delete;

    long addRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    long release() override {
        long left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) delete this;
        return left;
    }
    bool is(const InterfaceId& iid) const override {
        return detail::isChain<First>(iid) || (detail::isChain<Rest>(iid) || ...);
    }
    bool to(const InterfaceId& iid, void** out) override {
        void* found = detail::castChain<First>(static_cast<First*>(this), iid);
        ((found = found ? found : detail::castChain<Rest>(static_cast<Rest*>(this), iid)), ...);
        if (out) *out = found;
        return found != nullptr;
    }
    long refCount() const { return refs_.load(std::memory_order_relaxed); }

protected:
    ~TAddRefImpl() override = default;

private:
    std::atomic<long> refs_{1};
};

// Implements is/to over an interface of an object whose lifetime somebody
// else manages (an IObjectNoRef interface: a parameter, a value map writer, a
// path manager, a VM settings callback).
template <class I>
class TNoRefImpl : public I {
public:
    bool is(const InterfaceId& iid) const override { return detail::isChain<I>(iid); }
    bool to(const InterfaceId& iid, void** out) override {
        void* found = detail::castChain<I>(static_cast<I*>(this), iid);
        if (out) *out = found;
        return found != nullptr;
    }
};

// One entry of an error: where and what.
class IErrorEntry : public IObject {
public:
    ORVANE3_INTERFACE(IObject, 0x6f7276616e653300ULL, 0x0000000000000004ULL)

    virtual const char* file() const = 0;   // "" when not tied to a file
    virtual int line() const = 0;           // 0 when unknown
    virtual const char* message() const = 0;
};

// The failure of an engine call. Entries run from the innermost cause (entry 0:
// the text given when the error was made) outwards; a script error carries the
// script file and line of the failing statement.
class IError : public IObject {
public:
    ORVANE3_INTERFACE(IObject, 0x6f7276616e653300ULL, 0x0000000000000003ULL)

    virtual int stage() const = 0;
    virtual int code() const = 0;
    virtual int count() const = 0;
    // Entry i as a new object (the caller releases it), null outside 0..count-1.
    virtual IErrorEntry* getEntry(int i) const = 0;
    virtual const char* file(int i) const = 0;      // "" when not tied to a file
    virtual int line(int i) const = 0;              // 0 when unknown
    virtual const char* message(int i) const = 0;
    virtual void addEntry(const char* file, int line, const char* message) = 0;
    // Every entry joined: "file:line: message" lines.
    virtual const char* text() const = 0;
};

// Where an error arose, and the codes used with those stages.
enum ErrorStage {
    STAGE_ENGINE = 1,   // the engine itself (bad argument, unsupported call)
    STAGE_FILES = 2,    // file system access
    STAGE_SCRIPT = 3,   // loading or running a script
    STAGE_HOST = 4,     // raised by the host on the engine's behalf
};
enum ErrorCode {
    CODE_GENERIC = 1,
    CODE_SYNTAX = 2,        // a script did not compile
    CODE_RUNTIME = 3,       // a script raised an error while running
    CODE_BAD_ARGUMENT = 4,
    CODE_NOT_FOUND = 5,     // profile, parameter or object not found
    CODE_PATH_NOT_FOUND = 6,
    CODE_PERMISSION = 7,
    CODE_HOST = 10000,
};

class ErrorFactory {
public:
    // A new error with one entry; the caller owns the reference.
    static IError* create(int stage, int code, const char* text,
                          const char* file = "", int line = 0);
    // Stores a new error in *error (null slot: nothing happens). An error
    // already in the slot is released: the newest failure is the one reported.
    static void throwError(IError** error, int stage, int code, const char* text);
    static void throwError(IError** error, int stage, int code, const char* text,
                           const char* file, int line);
};

// Holds one reference; for the engine's own code and for tests.
template <class T>
class ObjRef {
public:
    ObjRef() = default;
    // Takes over a reference the caller already owns.
    explicit ObjRef(T* owned) : p_(owned) {}
    ObjRef(const ObjRef& o) : p_(o.p_) { if (p_) p_->addRef(); }
    ObjRef(ObjRef&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ObjRef& operator=(ObjRef o) noexcept { T* t = p_; p_ = o.p_; o.p_ = t; return *this; }
    ~ObjRef() { if (p_) p_->release(); }

    // Adds a reference of its own.
    static ObjRef share(T* p) { if (p) p->addRef(); return ObjRef(p); }
    void reset(T* owned = nullptr) { if (p_) p_->release(); p_ = owned; }
    T* detach() { T* t = p_; p_ = nullptr; return t; }
    T** out() { reset(); return &p_; }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

}  // namespace orvane3
