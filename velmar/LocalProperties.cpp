/*
 * Holds the built-in property table and the lookups every reader uses. getFromConf copies a value
 * or gives the empty text, getFromConfInt builds on it and gives 0 for empty, and loadEx builds on
 * it to resolve a named export through the given ProcLoader. A key the table does not list behaves
 * exactly like an empty one.
 */
#include "velmar/LocalProperties.h"

#include "runutil/StringUtil.h"
#include "velmar/interfaces/ProcLoader.h"

// An invented neutral name: deployments point the archive client at their own
// history mirror by changing this one constant.
const char* const DEFAULT_ZEPH_HOST = "history.zeph-archive.net";

LocalProperties generateLocalProperties() {
    // Every value is text, numbers included; getFromConfInt converts them on reading.
    return LocalProperties{
        {"runner", "create_live_runner"},
        {"init_stages", "2"},
        {"init_stage_0", "init_zeph_stage"},
        {"init_stage_1", "init_fx_login"},
        {"callback", "mt_callback"},
        {"indi_params", "getConfParams"},
        {"run_params", "get_test_run_params"},
        {"zeph_host", DEFAULT_ZEPH_HOST},
        {"zeph_port", "80"},
        {"table_provider", "getFxTableProvider"},
        {"property_provider", "getFxPropertyProvider"},
        {"orders", "getFxOrderExecutor"},
        {"instruments", "getFxInstruments"},
        {"accounts", "getFxAccounts"},
        {"prices", "getFxPriceSource"},
        {"history_timeout", "60"},
        {"login_timeout", "60"},
        {"prepare_timeout", "300"},
        {"indi_path", "indicators/standard"},
        {"stg_path", "strategies/standard"},
        {"indicators_ext", "indicators/custom"},
        {"strategies_ext", "strategies/custom"},
        {"history_provider", "get_composite_history"},
        {"old_history", "get_zeph_history_provider"},
        {"new_history", "getFxHistoryProvider"},
        {"alerts", "getLocalAlerts"},
        {"tracer", "getLocalTracer"},
        {"order_logger", "getLocalOrder"},
    };
}

std::string getFromConf(const LocalProperties& props, const std::string& key) {
    LocalProperties::const_iterator it = props.find(key);
    // find, not operator[], since the table is const and a lookup must not add keys.
    return it == props.end() ? std::string() : it->second;
}

int getFromConfInt(const LocalProperties& props, const std::string& key) {
    const std::string value = getFromConf(props, key);
    return value.empty() ? 0 : StringUtil::parseInt(value);
}

void* loadEx(ProcLoader& loader, const LocalProperties& props, const std::string& key) {
    const std::string name = getFromConf(props, key);
    // An empty name returns null before the loader is asked.
    if (name.empty()) return nullptr;
    return loader.load(name.c_str());
}
