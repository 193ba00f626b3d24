#pragma once
// Reading stored minute bars, and the bar list handed to callers.

#include <atomic>
#include <string>
#include <vector>

#include "zeph/ZephBars.h"

namespace zeph {

class BarList : public IZephBars {
public:
    explicit BarList(std::vector<ZephBar> bars) : bars_(std::move(bars)) {}
    long addRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    long release() override;
    int size() const override { return static_cast<int>(bars_.size()); }
    const ZephBar* get(int index) const override {
        return index >= 0 && index < size() ? &bars_[index] : nullptr;
    }

private:
    ~BarList() override = default;
    std::atomic<long> refs_{1};
    const std::vector<ZephBar> bars_;
};

// The bars of the minute-bar file `path` whose start lies in [fromMs, toMs)
// (milliseconds since 1970, UTC). The whole file is checked, so a malformed
// file fails whatever the range. false with a message naming the file and line.
bool readMinuteBars(const std::string& path, long long fromMs, long long toMs,
                    std::vector<ZephBar>& out, std::string& error);

}  // namespace zeph
