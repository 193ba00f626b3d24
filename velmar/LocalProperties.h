#pragma once
#include <map>
#include <string>

class ProcLoader;

// The built-in settings of a run, in byte-wise key order.
typedef std::map<std::string, std::string> LocalProperties;

// Default host of the price archive's history service, reached on port 80.
extern const char* const DEFAULT_ZEPH_HOST;

// The built-in table: which exported function provides each service, and the
// timeouts and paths of the run.
LocalProperties generateLocalProperties();

// A copy of the value; empty when the key is absent.
std::string getFromConf(const LocalProperties& props, const std::string& key);
// atoi of the value; 0 when it is absent, empty or has no leading digits.
int getFromConfInt(const LocalProperties& props, const std::string& key);
// The exported function the value names; null when the value is absent or empty or
// names nothing the process exports.
void* loadEx(ProcLoader& loader, const LocalProperties& props, const std::string& key);
