/*
 * Reads the archive path from "ZEPH_PATH", which is empty when that key is absent.
 */
#include "velmar/BoostZephConf.h"

std::string BoostZephConf::getPath() { return getFromConf("ZEPH_PATH"); }
