// The built-in table and the three property accessors.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "velmar/LocalProperties.h"
#include "velmar/interfaces/ProcLoader.h"

namespace {

// Records the names it is asked for and resolves none.
struct RecordingLoader : ProcLoader {
    // Names in the order loadEx asked for them, so a test can check both whether and with what the
    // loader was called.
    std::vector<std::string> asked;
    void* load(const char* name) override {
        asked.push_back(name);
        // Resolves nothing, so a null from loadEx cannot tell a missing entry from a failed load;
        // the asked list tells them apart.
        return nullptr;
    }
};

}  // namespace

TEST(LocalProperties, BuiltInTableHoldsExactlyTheRunSettings) {
    const LocalProperties expected{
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
    const LocalProperties props = generateLocalProperties();
    // The size is checked apart from full equality, so a missing or extra entry shows as a count,
    // 28 here, before the whole table is compared.
    EXPECT_EQ(28u, props.size());
    EXPECT_EQ(expected, props);
    // The host comes from the header constant, not a literal, so the test only requires it to be
    // non-empty.
    EXPECT_FALSE(std::string(DEFAULT_ZEPH_HOST).empty());
}

TEST(LocalProperties, GetFromConfCopiesOrGivesEmpty) {
    const LocalProperties props{{"a", "x"}, {"empty", ""}};
    EXPECT_EQ("x", getFromConf(props, "a"));
    EXPECT_EQ("", getFromConf(props, "empty"));
    // A missing key and an empty value both give an empty string, so callers cannot tell them
    // apart through this accessor.
    EXPECT_EQ("", getFromConf(props, "missing"));
}

TEST(LocalProperties, GetFromConfIntReadsLeadingDigits) {
    struct Case {
        const char* value;
        int expected;
    };
    // Leading spaces are skipped, an optional sign is taken and parsing stops at the first
    // non-digit: " 12abc" gives 12 and "+7" gives 7, while "abc" and "" give 0.
    const Case cases[] = {{"300", 300}, {"", 0}, {"abc", 0}, {" 12abc", 12}, {"-5", -5}, {"+7", 7}};
    for (const Case& c : cases) {
        const LocalProperties props{{"n", c.value}};
        EXPECT_EQ(c.expected, getFromConfInt(props, "n")) << "'" << c.value << "'";
    }
    // A missing key also gives 0, the same as an unparsable value.
    EXPECT_EQ(0, getFromConfInt(LocalProperties{}, "n"));
}

TEST(LocalProperties, LoadExAsksTheLoaderOnlyForNamedFunctions) {
    const LocalProperties props{{"slot", "some_function"}, {"blank", ""}};
    RecordingLoader loader;
    EXPECT_EQ(nullptr, loadEx(loader, props, "missing"));
    EXPECT_EQ(nullptr, loadEx(loader, props, "blank"));
    // Neither a missing key nor an empty value reaches the loader.
    EXPECT_TRUE(loader.asked.empty());
    EXPECT_EQ(nullptr, loadEx(loader, props, "slot"));
    // The loader gets the value "some_function", not the key "slot".
    EXPECT_EQ(std::vector<std::string>{"some_function"}, loader.asked);
}
