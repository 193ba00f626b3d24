// The slot checks of the two combining factories: which factories they call and
// what they log.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runutil/LogCapture.h"
#include "velmar/Catalogue.h"
#include "velmar/RunInit.h"

namespace {

// Order in which the stub factories ran; cleared before each case so the expected call order can
// be compared exactly.
std::vector<std::string> g_called;
// Stub factories return the address of this variable to mean success and null to mean failure.
int g_service;  // any non-null address stands for a created service

// Each stub records its role name, then either succeeds with &g_service or fails with null.
void* makesOld(void*) { g_called.push_back("old"); return &g_service; }
void* failsOld(void*) { g_called.push_back("old"); return nullptr; }
void* makesNew(void*) { g_called.push_back("new"); return &g_service; }
void* failsNew(void*) { g_called.push_back("new"); return nullptr; }
void* makesLight(void*) { g_called.push_back("light"); return &g_service; }
void* failsLight(void*) { g_called.push_back("light"); return nullptr; }
void* makesHeavy(void*) { g_called.push_back("heavy"); return &g_service; }
void* failsHeavy(void*) { g_called.push_back("heavy"); return nullptr; }

// first and second fill the two slots under test; called is the expected call order and logged the
// expected log messages.
struct Case {
    const char* name;
    FactoryFn first;
    FactoryFn second;
    std::vector<std::string> called;
    std::vector<std::string> logged;
};

}  // namespace

// Both slots are checked for emptiness before either factory runs: with new empty, old is not
// called even though set. A failing old factory does not stop new from being made, and each
// failure logs its own line.
TEST(CompoundFactories, CompositeHistoryChecksItsSlotsInOrder) {
    const Case cases[] = {
        {"both empty", nullptr, nullptr, {}, {"No old history specified", "No new history specified"}},
        {"new empty: old is not made", makesOld, nullptr, {}, {"No new history specified"}},
        {"old empty", nullptr, makesNew, {"new"}, {"No old history specified"}},
        {"old fails, new still made", failsOld, makesNew, {"old", "new"}, {"Cannot create old history"}},
        {"new fails", makesOld, failsNew, {"old", "new"}, {"Cannot create new history"}},
        {"both made", makesOld, makesNew, {"old", "new"}, {}},
    };
    for (const Case& c : cases) {
        RunInit init;
        init.oldHistory = c.first;
        init.newHistory = c.second;
        g_called.clear();
        LogCaptureForTesting log;
        get_composite_history(&init);
        EXPECT_EQ(c.called, g_called) << c.name;
        EXPECT_EQ(c.logged, log.messages()) << c.name;
    }
}

// get_compound_commands returns null in every case, even when both factories succeed. An empty
// slot logs and calls nothing, and a failing light factory stops before heavy is called.
TEST(CompoundFactories, CompoundCommandsNeedBothSources) {
    const Case cases[] = {
        {"light empty", nullptr, makesHeavy, {}, {"No light_commands specified"}},
        {"heavy empty", makesLight, nullptr, {}, {"No heavy_commands command specified"}},
        {"light fails: heavy not made", failsLight, makesHeavy, {"light"}, {"Cannot create light commands"}},
        {"heavy fails", makesLight, failsHeavy, {"light", "heavy"}, {"Cannot create heavy commands"}},
        {"both made", makesLight, makesHeavy, {"light", "heavy"}, {}},
    };
    for (const Case& c : cases) {
        RunInit init;
        init.commandLight = c.first;
        init.commandHeavy = c.second;
        g_called.clear();
        LogCaptureForTesting log;
        EXPECT_EQ(nullptr, get_compound_commands(&init)) << c.name;
        EXPECT_EQ(c.called, g_called) << c.name;
        EXPECT_EQ(c.logged, log.messages()) << c.name;
    }
}

// The log is captured so the refusal writes nowhere real; both factories answer null for a null
// record.
TEST(CompoundFactories, NullRecordIsRefused) {
    LogCaptureForTesting log;
    EXPECT_EQ(nullptr, get_composite_history(nullptr));
    EXPECT_EQ(nullptr, get_compound_commands(nullptr));
}
