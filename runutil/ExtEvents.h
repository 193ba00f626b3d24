#pragma once
// Codes of process-wide events (see GlobalEventReceiver).
#include <cstdint>

class ExtEvents {
public:
    ExtEvents() = delete;

    static constexpr int32_t CONNECTION_LOST = 1;  // broker session lost
    static constexpr int32_t RECONNECT = 2;        // broker session reconnecting
    static constexpr int32_t DATABASE_LOST = 3;
    static constexpr int32_t ORDER_FAILED = 4;     // text: the order executor's error
};
