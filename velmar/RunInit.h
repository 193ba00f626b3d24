#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "velmar/interfaces/ProcLoader.h"

class FxConf;
class StrategyConf;
class ZephConf;

// An exported factory function: takes the RunInit (the order executor helper for the
// "orders" slot) and returns the service, or null when it is not available.
typedef void* (*FactoryFn)(void* arg);
// An init stage: takes the RunInit and returns non-null for success.
typedef void* (*InitStageFn)(void* init);

// The run record. Built once by ConfReader::readConf on the main thread, completed by
// main before any other thread starts, then read-only except for the start time and
// the run counters. Lives until the process exits.
struct RunInit {
    RunInit() = default;
    RunInit(const RunInit&) = delete;
    RunInit& operator=(const RunInit&) = delete;

    // Factory slots, null when empty.
    FactoryFn runner = nullptr;
    FactoryFn observer = nullptr;
    FactoryFn runParams = nullptr;
    FactoryFn indiParams = nullptr;
    FactoryFn callback = nullptr;
    FactoryFn instruments = nullptr;
    FactoryFn accounts = nullptr;
    FactoryFn prices = nullptr;
    FactoryFn priceSrc = nullptr;
    FactoryFn tracer = nullptr;
    FactoryFn alerts = nullptr;
    FactoryFn orders = nullptr;
    FactoryFn timeProvider = nullptr;
    FactoryFn propertyProvider = nullptr;
    FactoryFn tradingSource = nullptr;
    FactoryFn tableProvider = nullptr;
    FactoryFn historyProvider = nullptr;
    FactoryFn prepareEnv = nullptr;
    FactoryFn fxParamGet = nullptr;
    FactoryFn afterParam = nullptr;
    FactoryFn oldHistory = nullptr;
    FactoryFn newHistory = nullptr;
    FactoryFn commandSource = nullptr;
    FactoryFn commandLight = nullptr;
    FactoryFn commandHeavy = nullptr;
    FactoryFn orderLogger = nullptr;
    FactoryFn extOut = nullptr;
    FactoryFn extEvents = nullptr;
    FactoryFn extTraces = nullptr;
    FactoryFn extOrders = nullptr;
    FactoryFn optParamSource = nullptr;
    FactoryFn optParamProvider = nullptr;
    FactoryFn optListener = nullptr;
    FactoryFn optOutput = nullptr;
    FactoryFn btResultProc = nullptr;
    FactoryFn strategySource = nullptr;
    FactoryFn pathGen = nullptr;
    FactoryFn statusOutput = nullptr;

    // One entry per configured stage; an unresolved stage is null.
    std::unique_ptr<InitStageFn[]> initStages;
    uint32_t initStageCount = 0;

    bool skipTerminal = true;
    bool expandParams = false;

    std::string strategy;
    std::string indiPath;
    std::string stgPath;
    std::string lang;
    std::map<std::string, std::string> pathReplacements;
    std::map<std::string, std::string> httpReplacements;
    std::unique_ptr<ProcLoader> resolver;

    int historyTimeout = 60;
    int prepareTimeout = 30;
    int loginTimeout = 0;
    int runTimeout = 0;
    int runType = 0;
    int timeoutFail = 0;
    int pingPeriod = 30;

    std::string account;
    std::string instrument;
    std::string dateFrom;
    std::string dateTo;
    std::string period;
    std::string indicatorsExt;
    std::string strategiesExt;
    std::string fileEventPath;
    std::string fileEventFile;
    std::string terminalLabel;
    std::string btResultFile;
    std::vector<std::string> allowedLibs;
    std::vector<std::string> allowedSites;
    std::string zephPort;
    std::string zephHost;

    int alertLimitSec = 0;
    int alertLimitMin = 0;
    int traceLimitSec = 0;
    int traceLimitMin = 0;
    int orderLimitSec = 0;
    int orderLimitMin = 0;
    int httpLimitSec = 0;
    int httpLimitMin = 0;
    int httpCache = 0;
    int httpThrottleMsec = 0;
    int noTerminate = 0;

    std::string runId;

    // Set by main; not owned (they live until the process exits).
    FxConf* fxConf = nullptr;
    StrategyConf* strategyConf = nullptr;
    ZephConf* zephConf = nullptr;

    uint64_t startTime = 0;  // microseconds since 1970
    // The counters are bumped by the printers on the strategy thread and on broker
    // threads at once, and read by the statistics line: atomic so no update is lost.
    std::atomic<int64_t> priceUpdates{0};
    std::atomic<int> executedOrders{0};
    std::atomic<int> alertsShown{0};

    std::string outFile;
};
