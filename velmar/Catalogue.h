#pragma once
// The factory functions and init stages the local properties name. They are exported
// from the executable under these plain names and found at run time with
// dlsym(RTLD_DEFAULT, name), so nothing calls them directly. Each takes the RunInit
// (getFxOrderExecutor: the order executor helper) and returns the service or null.

extern "C" {

void* getConfParams(void* init);
void* get_test_run_params(void* init);
void* get_empty_indi_params(void* unused);
void* create_live_runner(void* unused);
void* mt_callback(void* unused);
void* getLocalAlerts(void* init);
void* getLocalTracer(void* init);
void* getLocalOrder(void* init);
void* get_composite_history(void* init);
void* get_compound_commands(void* init);
void* get_file_commands(void* init);
void* init_fx_login(void* init);
void* getFxOrderExecutor(void* orderCallback);
void* getFxTableProvider(void* unused);
void* getFxPriceSource(void* unused);
void* getFxInstruments(void* unused);
void* getFxAccounts(void* unused);
void* getFxTimeProvider(void* unused);
void* getFxPropertyProvider(void* unused);
void* getFxTradingEventSource(void* unused);
void* getFxHistoryProvider(void* unused);
void* init_zeph_stage(void* init);
void* get_zeph_history_provider(void* unused);
void* get_zeph_instruments(void* unused);

}  // extern "C"
