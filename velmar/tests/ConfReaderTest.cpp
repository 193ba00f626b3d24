// The run record built from the local properties, and its log lines.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runutil/LogCapture.h"
#include "velmar/Catalogue.h"
#include "velmar/ConfReader.h"
#include "velmar/RunInit.h"

namespace {

// readConf returns a new record; the unique_ptr frees it at the end of each test or case.
std::unique_ptr<RunInit> read(const LocalProperties& props) {
    return std::unique_ptr<RunInit>(ConfReader::readConf(props));
}

// Every test captures the log, so none of them writes to an unconfigured logger.
class ConfReaderTest : public testing::Test {
protected:
    // Built before each test body, so every line readConf logs is collected; cases in a loop call
    // log.clear() to start fresh.
    LogCaptureForTesting log;
};

}  // namespace

// readConf() without properties uses a built-in table, and each named slot must resolve to the
// exact catalogue function.
TEST_F(ConfReaderTest, BuiltInTableResolvesTheFactoryCatalogue) {
    std::unique_ptr<RunInit> init(ConfReader::readConf());

    EXPECT_EQ(&create_live_runner, init->runner);
    EXPECT_EQ(&mt_callback, init->callback);
    EXPECT_EQ(&get_test_run_params, init->runParams);
    EXPECT_EQ(&getConfParams, init->indiParams);
    EXPECT_EQ(&getFxInstruments, init->instruments);
    EXPECT_EQ(&getFxAccounts, init->accounts);
    EXPECT_EQ(&getFxPriceSource, init->prices);
    EXPECT_EQ(&getLocalTracer, init->tracer);
    EXPECT_EQ(&getLocalAlerts, init->alerts);
    EXPECT_EQ(&getFxOrderExecutor, init->orders);
    EXPECT_EQ(&getFxPropertyProvider, init->propertyProvider);
    EXPECT_EQ(&getFxTableProvider, init->tableProvider);
    EXPECT_EQ(&get_composite_history, init->historyProvider);
    EXPECT_EQ(&get_zeph_history_provider, init->oldHistory);
    EXPECT_EQ(&getFxHistoryProvider, init->newHistory);
    EXPECT_EQ(&getLocalOrder, init->orderLogger);
    // The table names no time provider, trading-event source or observer.
    EXPECT_EQ(nullptr, init->timeProvider);
    EXPECT_EQ(nullptr, init->tradingSource);
    EXPECT_EQ(nullptr, init->observer);
    EXPECT_EQ(nullptr, init->commandSource);

    // Two stages are resolved in the table's order, zeph first and fx login second; "Loaded 2 of
    // 2" counts resolved stages out of declared ones.
    ASSERT_EQ(2u, init->initStageCount);
    EXPECT_EQ(&init_zeph_stage, init->initStages[0]);
    EXPECT_EQ(&init_fx_login, init->initStages[1]);
    EXPECT_TRUE(log.contains("Loaded 2 of 2"));

    // Built-in defaults: 60 s history and login timeouts, 300 s prepare timeout, other counters 0,
    // and both dates the text "0".
    EXPECT_NE(nullptr, init->resolver);
    EXPECT_EQ(60, init->historyTimeout);
    EXPECT_EQ(300, init->prepareTimeout);
    EXPECT_EQ(60, init->loginTimeout);
    EXPECT_EQ(0, init->runTimeout);
    EXPECT_EQ(0, init->pingPeriod);
    EXPECT_EQ(0, init->noTerminate);
    EXPECT_EQ(0, init->alertLimitSec);
    EXPECT_FALSE(init->skipTerminal);
    EXPECT_EQ("indicators/standard", init->indiPath);
    EXPECT_EQ("strategies/custom", init->strategiesExt);
    EXPECT_EQ(DEFAULT_ZEPH_HOST, init->zephHost);
    EXPECT_EQ("80", init->zephPort);
    EXPECT_EQ("0", init->dateFrom);
    EXPECT_EQ("0", init->dateTo);
    EXPECT_TRUE(init->pathReplacements.empty());
}

// Splitting an empty text still yields one empty entry, so each list logs a count of 1 followed by
// one blank entry line.
TEST_F(ConfReaderTest, EmptyListsGiveOneEmptyEntry) {
    std::unique_ptr<RunInit> init = read(LocalProperties{});
    EXPECT_EQ(std::vector<std::string>{""}, init->allowedLibs);
    EXPECT_EQ(std::vector<std::string>{""}, init->allowedSites);
    const std::vector<std::string> expected{"Allowed libs: 1", "Allowed: ", "Allowed sites: 1", "Allowed site: "};
    EXPECT_EQ(expected, log.messages());
}

// ";;" keeps the empty piece between, so "a.so;;b.so" gives three entries and three entry lines.
TEST_F(ConfReaderTest, ListsKeepEmptyPiecesAndLogEachEntry) {
    std::unique_ptr<RunInit> init = read(LocalProperties{{"allowed_libs", "a.so;;b.so"}, {"allowed_sites", "x.org"}});
    EXPECT_EQ((std::vector<std::string>{"a.so", "", "b.so"}), init->allowedLibs);
    EXPECT_EQ(std::vector<std::string>{"x.org"}, init->allowedSites);
    const std::vector<std::string> expected{"Allowed libs: 3", "Allowed: a.so",  "Allowed: ",
                                            "Allowed: b.so",   "Allowed sites: 1", "Allowed site: x.org"};
    EXPECT_EQ(expected, log.messages());
}

// Log order follows reading order: libs, sites, path replacements, http replacements, then the
// stage count. Every line is at level 10000 under the logger "velmar".
TEST_F(ConfReaderTest, LogsEverythingAtDebugInReadingOrder) {
    std::unique_ptr<RunInit> init = read(LocalProperties{{"allowed_libs", "a.so"},
                                                         {"allowed_sites", "x.org;y.org"},
                                                         {"replace_key_0", "/p"},
                                                         {"replace_val_0", "/q"},
                                                         {"http_replace_key_0", "http://x"},
                                                         {"http_replace_val_0", "http://y"},
                                                         {"init_stages", "1"},
                                                         {"init_stage_0", "init_zeph_stage"}});
    const std::vector<std::string> expected{"Allowed libs: 1",
                                            "Allowed: a.so",
                                            "Allowed sites: 2",
                                            "Allowed site: x.org",
                                            "Allowed site: y.org",
                                            "replacement [/p] = /q",
                                            "http replacement [http://x] = http://y",
                                            "Loaded 1 of 1"};
    EXPECT_EQ(expected, log.messages());
    for (const LogCaptureForTesting::Line& line : log.lines()) {
        EXPECT_EQ(10000, line.level) << line.message;
        EXPECT_EQ("velmar", line.logger) << line.message;
    }
}

// Pairs are read from index 0 upward until a key is empty, so a missing key 0 hides key 1 and a
// gap at index 1 hides index 2. A missing value reads as "". A repeated key logs both pairs, but
// the map keeps the last value. The http pairs have their own index sequence, and replace_val_0
// without its key adds nothing.
TEST_F(ConfReaderTest, ReplacementPairsStopAtTheFirstEmptyKey) {
    struct Case {
        const char* name;
        LocalProperties props;
        std::map<std::string, std::string> paths;
        std::map<std::string, std::string> http;
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {"no key 0 hides key 1",
         {{"replace_key_1", "/a"}, {"replace_val_1", "/b"}},
         {},
         {},
         {}},
        {"missing value is empty",
         {{"replace_key_0", "/data"}},
         {{"/data", ""}},
         {},
         {"replacement [/data] = "}},
        {"gap ends the list",
         {{"replace_key_0", "a"}, {"replace_val_0", "1"}, {"replace_key_2", "c"}, {"replace_val_2", "3"}},
         {{"a", "1"}},
         {},
         {"replacement [a] = 1"}},
        {"repeated key: last value wins",
         {{"replace_key_0", "a"}, {"replace_val_0", "1"}, {"replace_key_1", "a"}, {"replace_val_1", "2"}},
         {{"a", "2"}},
         {},
         {"replacement [a] = 1", "replacement [a] = 2"}},
        {"http pairs are separate",
         {{"http_replace_key_0", "http://x"}, {"http_replace_val_0", "http://y"}, {"replace_val_0", "z"}},
         {},
         {{"http://x", "http://y"}},
         {"http replacement [http://x] = http://y"}},
    };
    for (const Case& c : cases) {
        log.clear();
        std::unique_ptr<RunInit> init = read(c.props);
        EXPECT_EQ(c.paths, init->pathReplacements) << c.name;
        EXPECT_EQ(c.http, init->httpReplacements) << c.name;
        std::vector<std::string> logged;
        for (const std::string& m : log.messages())
            if (m.find("replacement [") != std::string::npos) logged.push_back(m);
        EXPECT_EQ(c.logged, logged) << c.name;
    }
}

// Only a full date with a time is converted; a bare date, garbage or an absent key gives "0". The
// value is days since 12/30/1899: 1/1/1970 is 25569, and 23:59:59 adds 86399/86400 = 0.99998843,
// printed as 44196.999988. Whole numbers print without decimals.
TEST_F(ConfReaderTest, DatesAreStoredAsOleDateText) {
    struct Case {
        const char* value;  // null: key absent
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, "0"},
        {"0", "0"},
        {"12/31/2020", "0"},
        {"garbage", "0"},
        {"12/31/2020 23:59:59", "44196.999988"},
        {"1/1/1970 0:0:0", "25569"},
    };
    for (const Case& c : cases) {
        LocalProperties props;
        if (c.value != nullptr) {
            props["date_from"] = c.value;
            props["date_to"] = c.value;
        }
        std::unique_ptr<RunInit> init = read(props);
        EXPECT_EQ(c.expected, init->dateFrom) << (c.value ? c.value : "(absent)");
        EXPECT_EQ(c.expected, init->dateTo) << (c.value ? c.value : "(absent)");
    }
}

// An unresolved name leaves its slot null without logging the name. The stage count stays 2, but
// the Loaded line counts only the stage that resolved.
TEST_F(ConfReaderTest, UnknownFunctionNamesLeaveSlotsEmptySilently) {
    std::unique_ptr<RunInit> init = read(LocalProperties{{"runner", "no_such_factory_fn"},
                                                         {"tracer", "getLocalTracer"},
                                                         {"init_stages", "2"},
                                                         {"init_stage_0", "init_zeph_stage"},
                                                         {"init_stage_1", "no_such_stage_fn"}});
    EXPECT_EQ(nullptr, init->runner);
    EXPECT_EQ(&getLocalTracer, init->tracer);
    ASSERT_EQ(2u, init->initStageCount);
    EXPECT_EQ(&init_zeph_stage, init->initStages[0]);
    EXPECT_EQ(nullptr, init->initStages[1]);
    EXPECT_FALSE(log.contains("no_such_factory_fn"));
    EXPECT_FALSE(log.contains("no_such_stage_fn"));
    EXPECT_TRUE(log.contains("Loaded 1 of 2"));
}

// A count of zero, a negative count or empty text gives no stage array and no Loaded line, so
// init_stage_0 is never read.
TEST_F(ConfReaderTest, NoOrNegativeStageCountGivesNoStages) {
    for (const char* count : {"0", "-3", ""}) {
        log.clear();
        std::unique_ptr<RunInit> init = read(LocalProperties{{"init_stages", count}, {"init_stage_0", "init_zeph_stage"}});
        EXPECT_EQ(0u, init->initStageCount) << count;
        EXPECT_EQ(nullptr, init->initStages) << count;
        EXPECT_FALSE(log.contains("Loaded ")) << count;
    }
}

// Numbers are read as ints, and any non-zero flag is true ("7" sets expandParams). When properties
// are given, absent keys read as 0 and "", not the built-in table's 60, 300 or archive host.
TEST_F(ConfReaderTest, NumbersAndFlagsComeFromTheirKeys) {
    std::unique_ptr<RunInit> init = read(LocalProperties{{"run_timeout", "15"},
                                                         {"ping_period", "45"},
                                                         {"run_type", "1"},
                                                         {"timeout_fail", "2"},
                                                         {"skip_terminal", "1"},
                                                         {"expand_params", "7"},
                                                         {"trace_limit_min", "100"},
                                                         {"http_throttle_msec", "250"},
                                                         {"no_terminate", "1"},
                                                         {"strategy", "S"},
                                                         {"instrument", "EUR/USD"},
                                                         {"lang", "lua"}});
    EXPECT_EQ(15, init->runTimeout);
    EXPECT_EQ(45, init->pingPeriod);
    EXPECT_EQ(1, init->runType);
    EXPECT_EQ(2, init->timeoutFail);
    EXPECT_TRUE(init->skipTerminal);
    EXPECT_TRUE(init->expandParams);
    EXPECT_EQ(100, init->traceLimitMin);
    EXPECT_EQ(250, init->httpThrottleMsec);
    EXPECT_EQ(1, init->noTerminate);
    EXPECT_EQ("S", init->strategy);
    EXPECT_EQ("EUR/USD", init->instrument);
    EXPECT_EQ("lua", init->lang);
    // Properties that are absent read as 0 and empty, not as the record's initial values.
    EXPECT_EQ(0, init->historyTimeout);
    EXPECT_EQ(0, init->prepareTimeout);
    EXPECT_EQ("", init->zephHost);
}
