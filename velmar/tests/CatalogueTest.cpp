// The factory catalogue is exported under plain names, both from this test program
// and from the real Velmar binary, so dlsym(RTLD_DEFAULT, name) finds it.
#include <dlfcn.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "velmar/Catalogue.h"
#include "velmar/ProcLoaderImpl.h"

namespace {

// Every factory and init stage name the catalogue must export; both the lookup test and the nm
// test walk it, and order does not matter.
const char* const kCatalogue[] = {
    "getConfParams",         "get_test_run_params",   "get_empty_indi_params", "create_live_runner",
    "mt_callback",           "getLocalAlerts",        "getLocalTracer",        "getLocalOrder",
    "get_composite_history", "get_compound_commands", "get_file_commands",     "init_fx_login",
    "getFxOrderExecutor",    "getFxTableProvider",    "getFxPriceSource",      "getFxInstruments",
    "getFxAccounts",         "getFxTimeProvider",     "getFxPropertyProvider", "getFxTradingEventSource",
    "getFxHistoryProvider",  "init_zeph_stage",       "get_zeph_history_provider", "get_zeph_instruments",
};

// Names of the defined dynamic symbols of a binary, as nm reports them.
std::set<std::string> exportedSymbols(const std::string& binary, std::string& error) {
    // Runs nm on the binary with stderr merged into the pipe, so nm's own complaints end up in
    // error instead of vanishing.
    std::set<std::string> names;
    const std::string command = "nm -D --defined-only '" + binary + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        error = "cannot run nm";
        return names;
    }
    char line[4096];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::istringstream fields(line);
        std::string address, type, name;
        // A symbol line has address, type and name; only type "T" (code symbols) counts, and any
        // line that does not split into three fields is kept as error text.
        if (fields >> address >> type >> name) {
            if (type == "T") names.insert(name);
        } else {
            error += line;
        }
    }
    // A non-zero exit from nm is reported even when every line parsed.
    if (pclose(pipe) != 0) error += "nm failed";
    return names;
}

}  // namespace

// The loader must give the same address that dlsym(RTLD_DEFAULT) finds, and for create_live_runner
// that address must be the function itself.
TEST(Catalogue, EveryFactoryResolvesByItsPlainName) {
    ProcLoaderImpl loader;
    for (const char* name : kCatalogue) {
        EXPECT_NE(nullptr, dlsym(RTLD_DEFAULT, name)) << name;
        EXPECT_EQ(dlsym(RTLD_DEFAULT, name), loader.load(name)) << name;
    }
    EXPECT_EQ(reinterpret_cast<void*>(&create_live_runner), loader.load("create_live_runner"));
}

// Unknown, empty and null names all resolve to null rather than failing.
TEST(Catalogue, LoaderAnswersNullForUnknownOrEmptyNames) {
    ProcLoaderImpl loader;
    EXPECT_EQ(nullptr, loader.load("no_such_factory_fn"));
    EXPECT_EQ(nullptr, loader.load(""));
    EXPECT_EQ(nullptr, loader.load(nullptr));
}

// An empty error is asserted first, so an nm failure stops the test before any name is checked.
TEST(Catalogue, VelmarBinaryExportsEveryFactory) {
    std::string error;
    const std::set<std::string> exported = exportedSymbols(VELMAR_BINARY, error);
    ASSERT_EQ("", error);
    for (const char* name : kCatalogue) EXPECT_EQ(1u, exported.count(name)) << name << " not exported";
}
