/*
 * Builds a received event from its code, its copied text and its time.
 */
#include "runutil/GlobalEventInfo.h"

GlobalEventInfo::GlobalEventInfo(int32_t code, const std::string& text, int32_t time)
    : code_(code), text_(text), time_(time) {}
