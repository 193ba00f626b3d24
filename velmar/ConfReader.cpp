/*
 * Builds the run record from a property table and returns it allocated with new; nothing here
 * frees it. Its resolver, a ProcLoaderImpl, is created first, because every factory slot and init
 * stage is resolved through it by the name its property holds. After the slots, texts are copied,
 * numbers are converted with getFromConfInt, lists are split, dates are parsed and numbered
 * replacement pairs are collected. The numbered init stages come last. The helpers in the unnamed
 * namespace wrap getFromConf and loadEx with the conversions and debug logging these steps share.
 */
#include "velmar/ConfReader.h"

#include <cstdio>
#include <string>

#include "runutil/Logging.h"
#include "runutil/StringUtil.h"
#include "runutil/TimeUtil.h"
#include "velmar/ProcLoaderImpl.h"
#include "velmar/RunInit.h"

namespace {

// Resolves the export the property names and casts it to the common factory signature; an absent
// or empty property, or a name the process does not export, leaves the slot null.
FactoryFn loadSlot(ProcLoader& loader, const LocalProperties& props, const char* key) {
    return reinterpret_cast<FactoryFn>(loadEx(loader, props, key));
}

void readList(const LocalProperties& props, const char* key, const char* countLine, const char* entryLine,
              std::vector<std::string>& out) {
    // Entries are separated by ';' and placed in the caller's vector, then the count and each
    // entry are logged at debug level.
    StringUtil::splitString(getFromConf(props, key), ';', out);
    LOG_DEBUG(countLine << out.size());
    for (const std::string& entry : out) LOG_DEBUG(entryLine << entry);
}

std::string dateText(const LocalProperties& props, const char* key) {
    std::string text;
    // The field keeps the number parseDate gives, rendered back to text by double2String, not the
    // configured date text.
    StringUtil::double2String(TimeUtil::parseDate(getFromConf(props, key)), text);
    return text;
}

std::string numberedKey(const char* base, int n) {
    char key[128];
    // For example ("replace_key", 2) gives "replace_key_2"; snprintf cuts a longer key at 127
    // characters.
    std::snprintf(key, sizeof key, "%s_%d", base, n);
    return key;
}

// Numbered key/value pairs up to the first empty key; an absent value is the empty text.
void readReplacements(const LocalProperties& props, const char* keyBase, const char* valueBase,
                      const char* logPrefix, std::map<std::string, std::string>& out) {
    // Numbering starts at 0 and stops at the first gap: with replace_key_0 and replace_key_2 set
    // but not replace_key_1, only the first pair is read.
    for (int n = 0;; ++n) {
        const std::string key = getFromConf(props, numberedKey(keyBase, n));
        if (key.empty()) break;
        const std::string value = getFromConf(props, numberedKey(valueBase, n));
        LOG_DEBUG(logPrefix << key << "] = " << value);
        out[key] = value;
    }
}

}  // namespace

RunInit* ConfReader::readConf() { return readConf(generateLocalProperties()); }

RunInit* ConfReader::readConf(const LocalProperties& props) {
    RunInit* init = new RunInit();
    init->resolver.reset(new ProcLoaderImpl());
    ProcLoader& loader = *init->resolver;

    // Each slot is null when its property is absent; with the built-in table, observer,
    // prepare_env and the other keys it does not list leave their slots null.
    init->runner = loadSlot(loader, props, "runner");
    init->observer = loadSlot(loader, props, "observer");
    init->runParams = loadSlot(loader, props, "run_params");
    init->indiParams = loadSlot(loader, props, "indi_params");
    init->callback = loadSlot(loader, props, "callback");
    init->instruments = loadSlot(loader, props, "instruments");
    init->accounts = loadSlot(loader, props, "accounts");
    init->prices = loadSlot(loader, props, "prices");
    init->prepareEnv = loadSlot(loader, props, "prepare_env");
    init->afterParam = loadSlot(loader, props, "after_param");
    init->priceSrc = loadSlot(loader, props, "price_src");
    init->tracer = loadSlot(loader, props, "tracer");
    init->alerts = loadSlot(loader, props, "alerts");
    init->orders = loadSlot(loader, props, "orders");
    init->timeProvider = loadSlot(loader, props, "time_provider");
    init->propertyProvider = loadSlot(loader, props, "property_provider");
    init->tradingSource = loadSlot(loader, props, "trading_source");
    init->tableProvider = loadSlot(loader, props, "table_provider");
    init->historyProvider = loadSlot(loader, props, "history_provider");
    init->optParamSource = loadSlot(loader, props, "opt_param_source");
    init->optParamProvider = loadSlot(loader, props, "opt_param_provider");
    init->optListener = loadSlot(loader, props, "opt_listener");
    init->optOutput = loadSlot(loader, props, "opt_output");
    init->oldHistory = loadSlot(loader, props, "old_history");
    init->newHistory = loadSlot(loader, props, "new_history");
    init->commandSource = loadSlot(loader, props, "command_source");
    init->commandLight = loadSlot(loader, props, "command_light");
    init->commandHeavy = loadSlot(loader, props, "command_heavy");
    init->orderLogger = loadSlot(loader, props, "order_logger");
    init->statusOutput = loadSlot(loader, props, "status_output");
    init->extOut = loadSlot(loader, props, "ext_out");
    init->extEvents = loadSlot(loader, props, "ext_events");
    init->extTraces = loadSlot(loader, props, "ext_traces");
    init->extOrders = loadSlot(loader, props, "ext_orders");
    init->btResultProc = loadSlot(loader, props, "bt_result_proc");
    init->strategySource = loadSlot(loader, props, "strategy_source");
    init->pathGen = loadSlot(loader, props, "path_gen");
    init->fxParamGet = loadSlot(loader, props, "fx_param_get");

    init->strategy = getFromConf(props, "strategy");
    init->indiPath = getFromConf(props, "indi_path");
    init->stgPath = getFromConf(props, "stg_path");
    init->lang = getFromConf(props, "lang");

    readList(props, "allowed_libs", "Allowed libs: ", "Allowed: ", init->allowedLibs);
    readList(props, "allowed_sites", "Allowed sites: ", "Allowed site: ", init->allowedSites);

    // Absent keys give 0 and overwrite the record's own initializers: with the built-in table
    // pingPeriod ends as 0 rather than 30, while historyTimeout, loginTimeout and prepareTimeout
    // take 60, 60 and 300.
    init->historyTimeout = getFromConfInt(props, "history_timeout");
    init->prepareTimeout = getFromConfInt(props, "prepare_timeout");
    init->loginTimeout = getFromConfInt(props, "login_timeout");
    init->runTimeout = getFromConfInt(props, "run_timeout");
    init->pingPeriod = getFromConfInt(props, "ping_period");
    init->runType = getFromConfInt(props, "run_type");
    init->timeoutFail = getFromConfInt(props, "timeout_fail");
    // Any nonzero number means true; skip_terminal is not in the built-in table, so skipTerminal
    // ends false despite the field's true initializer.
    init->skipTerminal = getFromConfInt(props, "skip_terminal") != 0;
    init->expandParams = getFromConfInt(props, "expand_params") != 0;

    init->account = getFromConf(props, "account");
    init->instrument = getFromConf(props, "instrument");

    init->dateFrom = dateText(props, "date_from");
    init->dateTo = dateText(props, "date_to");

    init->period = getFromConf(props, "period");
    init->indicatorsExt = getFromConf(props, "indicators_ext");
    init->strategiesExt = getFromConf(props, "strategies_ext");
    init->fileEventPath = getFromConf(props, "file_event_path");
    init->fileEventFile = getFromConf(props, "file_event_file");
    init->btResultFile = getFromConf(props, "bt_result_file");
    init->zephPort = getFromConf(props, "zeph_port");
    init->zephHost = getFromConf(props, "zeph_host");

    // Pairs come from replace_key_N/replace_val_N and http_replace_key_N/http_replace_val_N, each
    // logged with its own prefix.
    readReplacements(props, "replace_key", "replace_val", "replacement [", init->pathReplacements);
    readReplacements(props, "http_replace_key", "http_replace_val", "http replacement [",
                     init->httpReplacements);

    init->alertLimitSec = getFromConfInt(props, "alert_limit_sec");
    init->alertLimitMin = getFromConfInt(props, "alert_limit_min");
    init->traceLimitSec = getFromConfInt(props, "trace_limit_sec");
    init->traceLimitMin = getFromConfInt(props, "trace_limit_min");
    init->orderLimitSec = getFromConfInt(props, "order_limit_sec");
    init->orderLimitMin = getFromConfInt(props, "order_limit_min");
    init->httpLimitSec = getFromConfInt(props, "http_limit_sec");
    init->httpLimitMin = getFromConfInt(props, "http_limit_min");
    init->httpCache = getFromConfInt(props, "http_cache");
    init->httpThrottleMsec = getFromConfInt(props, "http_throttle_msec");
    init->noTerminate = getFromConfInt(props, "no_terminate");

    // A negative count would wrap to billions of stages: treat it as no stages.
    const int count = getFromConfInt(props, "init_stages");
    if (count > 0) {
        init->initStageCount = static_cast<uint32_t>(count);
        // The trailing () value-initializes the array, so every entry starts null before its
        // lookup.
        init->initStages.reset(new InitStageFn[count]());
        int resolved = 0;
        for (int i = 0; i < count; ++i) {
            // Stage i is named by init_stage_i: with the built-in count 2, init_stage_0 and
            // init_stage_1 are looked up. An unresolved stage stays null in its place, so indexes
            // keep matching the configured numbers.
            init->initStages[i] = reinterpret_cast<InitStageFn>(loadEx(loader, props, "init_stage_" + std::to_string(i)));
            if (init->initStages[i] != nullptr) ++resolved;
        }
        // Only logs the shortfall; a partly resolved list is still returned with the full count.
        LOG_DEBUG("Loaded " << resolved << " of " << count);
    }
    return init;
}
