#include "velmar/Catalogue.h"

// The services behind these factories (output sinks and parameter maps, runners,
// thread-marshalled callbacks, the broker bridge, the archive client and the init
// stages of the run environment) are not built yet: each factory answers null, which
// its consumers treat as "service not available", until its service lands.

extern "C" {

void* getConfParams(void*) { return nullptr; }
void* get_test_run_params(void*) { return nullptr; }
void* get_empty_indi_params(void*) { return nullptr; }
void* create_live_runner(void*) { return nullptr; }
void* mt_callback(void*) { return nullptr; }
void* getLocalAlerts(void*) { return nullptr; }
void* getLocalTracer(void*) { return nullptr; }
void* getLocalOrder(void*) { return nullptr; }
void* get_file_commands(void*) { return nullptr; }
void* init_fx_login(void*) { return nullptr; }
void* getFxOrderExecutor(void*) { return nullptr; }
void* getFxTableProvider(void*) { return nullptr; }
void* getFxPriceSource(void*) { return nullptr; }
void* getFxInstruments(void*) { return nullptr; }
void* getFxAccounts(void*) { return nullptr; }
void* getFxTimeProvider(void*) { return nullptr; }
void* getFxPropertyProvider(void*) { return nullptr; }
void* getFxTradingEventSource(void*) { return nullptr; }
void* getFxHistoryProvider(void*) { return nullptr; }
void* init_zeph_stage(void*) { return nullptr; }
void* get_zeph_history_provider(void*) { return nullptr; }
void* get_zeph_instruments(void*) { return nullptr; }

}  // extern "C"
