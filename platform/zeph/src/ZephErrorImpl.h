#pragma once
// The library's error object and the helper that fills an error slot.

#include <atomic>
#include <string>

#include "zeph/ZephError.h"

namespace zeph {

class ZephErrorImpl : public IZephError {
public:
    explicit ZephErrorImpl(std::string text) : text_(std::move(text)) {}
    long addRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    long release() override;
    const char* getText() const override { return text_.c_str(); }

private:
    ~ZephErrorImpl() override = default;
    std::atomic<long> refs_{1};
    const std::string text_;
};

// Stores a new error in *slot (null slot: nothing happens).
void setError(IZephError** slot, const std::string& text);

}  // namespace zeph
