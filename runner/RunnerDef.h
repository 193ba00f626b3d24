#pragma once
// Constants shared by every runner: runner and strategy statuses, runner types, operator
// command codes and the fixed run-parameter names. No data of its own; Velmar derives
// from it so runner code can name the constants unqualified.
#include <cstdint>

class RunnerDef {
public:
    // Life of the runner object.
    static constexpr int32_t STATUS_CREATED = 0;
    static constexpr int32_t STATUS_STARTED = 1;
    static constexpr int32_t STATUS_STOPPED = -1;

    // What observers are told; also the stop code of a run.
    static constexpr int32_t STRATEGY_STATUS_UPLOADED = 0;
    static constexpr int32_t STRATEGY_STATUS_DONE = 1;
    static constexpr int32_t STRATEGY_STATUS_FAILED = -1;
    static constexpr int32_t STRATEGY_STATUS_STARTED = 2;
    static constexpr int32_t STRATEGY_STATUS_WORKING = 3;
    static constexpr int32_t STRATEGY_STATUS_BT_STARTED = 10;
    static constexpr int32_t STRATEGY_STATUS_BT_DONE = 11;
    static constexpr int32_t STRATEGY_STATUS_BT_FAILED = -2;
    static constexpr int32_t STRATEGY_STATUS_COORDINATED = 20;
    static constexpr int32_t STRATEGY_STATUS_BT_ORDERED = 21;
    static constexpr int32_t STRATEGY_STATUS_RUN_ORDERED = 22;
    static constexpr int32_t STRATEGY_STATUS_STOP_ORDERED = 23;
    static constexpr int32_t STRATEGY_STATUS_BT_NOT_STARTED = 30;
    static constexpr int32_t STRATEGY_STATUS_BT_NOT_FINISHED = 31;
    static constexpr int32_t STRATEGY_STATUS_RUN_NOT_STARTED = 32;
    static constexpr int32_t STRATEGY_STATUS_RUN_NOT_STOPPED = 33;
    static constexpr int32_t STRATEGY_STATUS_PING_EXPIRED = 34;
    static constexpr int32_t STRATEGY_STATUS_SUSPENDED = 35;
    static constexpr int32_t STRATEGY_STATUS_SUSPENDING = 36;
    static constexpr int32_t STRATEGY_STATUS_DELAYED = 37;
    static constexpr int32_t STRATEGY_STATUS_PAUSED = 38;
    static constexpr int32_t STRATEGY_STATUS_PAUSING = 39;

    static constexpr int32_t RUNNER_TYPE_UNKNOWN = 0;
    static constexpr int32_t RUNNER_TYPE_LIVE = 1;
    static constexpr int32_t RUNNER_TYPE_BACKTESTER = 2;

    // Operator command codes of the runner family; nothing in this process acts on them.
    static constexpr int32_t COMMAND_START = 1;
    static constexpr int32_t COMMAND_STOP = -1;
    static constexpr int32_t COMMAND_KILL = 2;
    static constexpr int32_t COMMAND_SUSPEND = 3;
    static constexpr int32_t COMMAND_SUSPEND_ALL = 4;
    static constexpr int32_t COMMAND_RESUME = 5;
    static constexpr int32_t COMMAND_RESUME_ALL = 6;
    static constexpr int32_t COMMAND_PAUSE = 7;
    static constexpr int32_t COMMAND_CHANGE = 8;

    static constexpr int32_t COMMAND_STATUS_CREATED = 0;
    static constexpr int32_t COMMAND_STATUS_PROCESSED = 1;
    static constexpr int32_t COMMAND_STATUS_FAILED = -1;
    static constexpr int32_t COMMAND_STATUS_COORDINATED = 2;
    static constexpr int32_t COMMAND_STATUS_EXPIRED = -2;

    // Strategy source formats.
    static constexpr int32_t FORMAT_SRC = 0;
    static constexpr int32_t FORMAT_BIN = 1;
    static constexpr int32_t FORMAT_PKG = 2;

    // Fixed run-parameter names.
    static const char* const ACCOUNT;
    static const char* const INSTRUMENT;
    static const char* const PERIOD;
    static const char* const DATE_FROM;
    static const char* const DATE_TO;
    static const char* const STRATEGY;
    static const char* const UID;
    static const char* const PASSWORD;
    static const char* const TERMINAL;
    static const char* const URL;
    static const char* const SUBID;
    static const char* const PIN;
    static const char* const BT_PRICE_GAP;
    static const char* const BT_NO_SLIP;
    static const char* const INSTRUMENT_LIST;
};
