/*
 * Gives storage to the run-parameter name constants; each one points at a string literal, so
 * matching a received name needs a text comparison.
 */
#include "runner/RunnerDef.h"

const char* const RunnerDef::ACCOUNT = "Account";
const char* const RunnerDef::INSTRUMENT = "Instrument";
const char* const RunnerDef::PERIOD = "Period";
const char* const RunnerDef::DATE_FROM = "DateFrom";
const char* const RunnerDef::DATE_TO = "DateTo";
const char* const RunnerDef::STRATEGY = "Strategy";
// The texts differ from the member names: UID holds "User" and URL holds "Host".
const char* const RunnerDef::UID = "User";
const char* const RunnerDef::PASSWORD = "Password";
const char* const RunnerDef::TERMINAL = "Terminal";
const char* const RunnerDef::URL = "Host";
const char* const RunnerDef::SUBID = "Subid";
const char* const RunnerDef::PIN = "Pin";
const char* const RunnerDef::BT_PRICE_GAP = "BtPriceGap";
const char* const RunnerDef::BT_NO_SLIP = "BtNoSlip";
const char* const RunnerDef::INSTRUMENT_LIST = "Instruments";
