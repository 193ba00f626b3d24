#pragma once
// One received global event; shared by the poll's queue and whoever pops it.
#include <cstdint>
#include <memory>
#include <string>

class GlobalEventInfo {
public:
    GlobalEventInfo(int32_t code, const std::string& text, int32_t time);

    int32_t getCode() const { return code_; }
    const std::string& getText() const { return text_; }
    // Seconds since 1970 at which the event was received.
    int32_t getTime() const { return time_; }

private:
    int32_t code_;
    std::string text_;
    int32_t time_;
};

typedef std::shared_ptr<GlobalEventInfo> GlobalEventInfoPtr;
