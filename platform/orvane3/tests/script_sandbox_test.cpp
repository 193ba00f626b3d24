// A Lua script reaches the process, the environment and files only through
// the permission policy, the file accessor and the OSProvider.

#include "EngineTestHost.h"
#include "EngineTestLoad.h"

#include "orvane3/OSProvider.h"
#include "orvane3/Values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace orvane3 {
namespace {

using testing::DenyPermissions;
using testing::TestHost;
using testing::TickFeed;

// Records each command handed to execute instead of running it, and answers getenv from the name
// alone. The tests can then tell whether a script's request got through the provider: the recorded
// count and the "env:" prefix show up in the checks below.
class RecordingOS : public DefaultOSProvider {
public:
    // Always reports exit status 0 and keeps the command text. The Allowed case expects exactly
    // one command here, and the Denied case expects none.
    int execute(const char* command) override {
        commands.push_back(command);
        return 0;
    }
    // Builds the answer from the name, so a request for ORVANE3_PROBE yields "env:ORVANE3_PROBE",
    // the text the Allowed case looks for in the traces.
    std::string getenv(const char* name) override { return std::string("env:") + name; }
    // Compared against SandboxCase::commands once prepare has run.
    std::vector<std::string> commands;
};

// One policy run: the permissions the policy denies, the trace lines that must appear, and how
// many commands must reach the OS provider.
struct SandboxCase {
    // Used as the suffix of the generated test name by the naming lambda at the end of the suite.
    const char* name;
    // Passed to DenyPermissions, which the manager receives as its permission policy.
    std::vector<int> denied;
    // Each line must appear somewhere among the host's traces. Order and extra lines are not
    // checked.
    std::vector<std::string> traces;
    // Exact number of commands RecordingOS must have recorded after prepare.
    int commands;
};

class SandboxTest : public ::testing::TestWithParam<SandboxCase> {};

// The OS provider is installed before the manager loads the scripts and prepares the instance,
// because the script's probes run during prepare. It is cleared again before the checks run.
TEST_P(SandboxTest, ScriptsReachTheSystemOnlyThroughTheEngine) {
    const SandboxCase& c = GetParam();
    RecordingOS os;
    // The provider points at a stack object, so it has to be reset before this test returns.
    OSProvider::initInst(&os);
    ObjRef<TestHost> host(new TestHost);
    ObjRef<DenyPermissions> perms(new DenyPermissions(c.denied));
    OrvaneManager* manager = OrvaneManager::createInstance(perms.get());
    // helper.lua and the broken probes do not load as strategies; SANDBOX does.
    if (IError* e = testing::loadFolder(manager, host.get(), testing::engineData("lua"), LANGUAGE_LUA,
                                        OBJECT_STRATEGY))
        e->release();
    // Load errors were dropped above, so this assertion is what makes sure SANDBOX itself loaded.
    ObjRef<IProfiles> all(manager->getStrategyProfiles(nullptr));
    ASSERT_NE(all->find("SANDBOX"), nullptr);
    TickFeed feed;
    IError* error = nullptr;
    // No parameter set is passed, so the instance is created with nullptr parameters.
    ObjRef<IStrategyInstance> inst(all->find("SANDBOX")->as<IStrategyProfile>()->createInstance(
        host.get(), feed.bid.get(), feed.ask.get(), nullptr, &error));
    ASSERT_TRUE(inst);
    // The script's probes run here. Any error text is streamed into the failure message.
    EXPECT_TRUE(inst->prepare(&error)) << (error ? error->text() : "");
    if (error) error->release();
    // Clears the provider so that nothing after this test reaches the RecordingOS that goes away
    // when the test returns.
    OSProvider::initInst(nullptr);
    // Checks only that each expected line is present, so traces added by kAlways and by the case
    // can come in any order.
    for (const std::string& t : c.traces)
        EXPECT_NE(std::find(host->traces.begin(), host->traces.end(), t), host->traces.end()) << t;
    EXPECT_EQ(static_cast<int>(os.commands.size()), c.commands);
    // The instance is released before the manager that created it.
    inst.reset();
    manager->release();
}

// Trace lines expected under both policies. Both cases deny PERM_NATIVE_LIBRARY, and neither
// depends on process or environment permissions for these lines.
const std::vector<std::string> kAlways = {
    "io.popen nil",
    "package nil",
    "dofile nil",
    "loadfile nil",
    "binary load attempt to load a binary chunk (mode is 't')",
    "require C false",
    "escape nil true",
    "helper 42",
    "printed\t1",
    "metatable orvane3.stream",
};

// Takes the extra lines by value and returns kAlways followed by them. kAlways itself is left
// unchanged.
std::vector<std::string> with(std::vector<std::string> more) {
    std::vector<std::string> all = kAlways;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

// Allowed denies only the native library: execute and getenv succeed, and one command is recorded.
// Denied also refuses PERM_PROCESS_EXECUTE and PERM_ENVIRONMENT: the script gets nil with the
// permission reason, and no command reaches RecordingOS.
INSTANTIATE_TEST_SUITE_P(
    Policies, SandboxTest,
    ::testing::Values(
        SandboxCase{"Allowed", {PERM_NATIVE_LIBRARY}, with({"execute true exit", "getenv env:ORVANE3_PROBE"}), 1},
        SandboxCase{"Denied",
                    {PERM_NATIVE_LIBRARY, PERM_PROCESS_EXECUTE, PERM_ENVIRONMENT},
                    with({"execute nil permission_denied: execute", "getenv nil"}),
                    0}),
    [](const ::testing::TestParamInfo<SandboxCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace orvane3

namespace orvane3 {
namespace {

// Checks the language services' option handling, then shows that an instruction limit set on the
// Lua service stops a script that never returns.
TEST(ScriptLimits, AnInstructionLimitEndsARunawayLuaCall) {
    ObjRef<testing::TestHost> host(new testing::TestHost);
    OrvaneManager* manager = OrvaneManager::createInstance(nullptr);
    ObjRef<ILanguageService> lua(manager->getLanguageService(LANGUAGE_LUA));
    ASSERT_TRUE(lua);
    // The Lua service loads only files that match this mask.
    EXPECT_STREQ(lua->masks(), "*.lua");
    IError* error = nullptr;
    // An optimize level of 2 is accepted. Level 3 is refused and must fill in the error, which is
    // released right after.
    EXPECT_TRUE(lua->setOption(LANG_OPTION_OPTIMIZE, 2, &error));
    EXPECT_FALSE(lua->setOption(LANG_OPTION_OPTIMIZE, 3, &error));
    ASSERT_NE(error, nullptr);
    error->release();
    error = nullptr;
    // The limit is set before the SPIN folder is loaded below, so the SPIN instance runs under it.
    ASSERT_TRUE(lua->setOption(LANG_OPTION_INSTRUCTION_LIMIT, 1000000, &error));
    EXPECT_EQ(lua->getOption(LANG_OPTION_INSTRUCTION_LIMIT), 1000000);
    // An unknown language number gives no service rather than a default one.
    EXPECT_EQ(manager->getLanguageService(7), nullptr);
    // JavaScript cannot be interrupted: a limit is refused, not silently ignored.
    ObjRef<ILanguageService> js(manager->getLanguageService(LANGUAGE_JAVASCRIPT));
    ASSERT_TRUE(js);
    // The JavaScript service refuses a limit and reports the code "option_not_supported" as its
    // first message.
    EXPECT_FALSE(js->setOption(LANG_OPTION_INSTRUCTION_LIMIT, 1000000, &error));
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error->message(0), "option_not_supported");
    error->release();
    error = nullptr;
    // After the refusal the JavaScript limit still reads 0. Zero, the value it already holds, is
    // the only value this test sees accepted.
    EXPECT_EQ(js->getOption(LANG_OPTION_INSTRUCTION_LIMIT), 0);
    EXPECT_TRUE(js->setOption(LANG_OPTION_INSTRUCTION_LIMIT, 0, &error));

    // Load errors are ignored. The ASSERT on SPIN below is what checks that the script loaded.
    if (IError* e = testing::loadFolder(manager, host.get(), testing::engineData("limit"), LANGUAGE_LUA,
                                        OBJECT_STRATEGY))
        e->release();
    ObjRef<IProfiles> all(manager->getStrategyProfiles(nullptr));
    ASSERT_NE(all->find("SPIN"), nullptr);
    testing::TickFeed feed;
    ObjRef<IStrategyInstance> inst(all->find("SPIN")->as<IStrategyProfile>()->createInstance(
        host.get(), feed.bid.get(), feed.ask.get(), nullptr, &error));
    ASSERT_TRUE(inst && inst->prepare(&error));
    // One tick makes update call into the script, where the limit ends the call.
    feed.add(1.0);
    // The update fails instead of hanging the test. The error text names
    // instruction_limit_exceeded.
    EXPECT_FALSE(inst->update(&error));
    ASSERT_NE(error, nullptr);
    EXPECT_NE(std::string(error->text()).find("instruction_limit_exceeded"), std::string::npos);
    // The reported line is 7 of the SPIN script; the error text is printed if it differs.
    EXPECT_EQ(error->line(0), 7) << error->text();
    error->release();
    inst.reset();
    manager->release();
}

}  // namespace
}  // namespace orvane3

namespace orvane3 {
namespace {

// The JavaScript SANDBOX probe must produce exactly these five traces, in this order, with nothing
// more. The comparison is whole-vector equality, not a subset check.
TEST(ScriptSandboxJs, AScriptFindsNothingButTheHost) {
    ObjRef<testing::TestHost> host(new testing::TestHost);
    OrvaneManager* manager = OrvaneManager::createInstance(nullptr);
    if (IError* e = testing::loadFolder(manager, host.get(), testing::engineData("js"), LANGUAGE_JAVASCRIPT,
                                        OBJECT_STRATEGY))
        e->release();
    ObjRef<IProfiles> all(manager->getStrategyProfiles(nullptr));
    ASSERT_NE(all->find("SANDBOX"), nullptr);
    testing::TickFeed feed;
    IError* error = nullptr;
    ObjRef<IStrategyInstance> inst(all->find("SANDBOX")->as<IStrategyProfile>()->createInstance(
        host.get(), feed.bid.get(), feed.ask.get(), nullptr, &error));
    ASSERT_TRUE(inst && inst->prepare(&error)) << (error ? error->text() : "");
    std::vector<std::string> expected = {"require undefined", "modSearch undefined",
                                         "io undefined os undefined process undefined",
                                         "bad argument TypeError", "printed 1"};
    EXPECT_EQ(host->traces, expected);
    inst.reset();
    manager->release();
}

// JavaScript strategies a test writes into a folder of its own.
class JsScratchTest : public ::testing::Test {
protected:
    // A scratch folder that could not be made fails SetUp, which stops the test before any script
    // is written.
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        host_.reset(new testing::TestHost);
        manager_ = OrvaneManager::createInstance(nullptr);
    }
    // Only the manager is released by hand. host_ is released later by its ObjRef member.
    void TearDown() override { manager_->release(); }
    // Every write must come before the first create, because the folder is loaded only once.
    void write(const std::string& name, const std::string& text) { dir_.write(name, text); }
    // Loads the folder once (every script must load) and makes an instance of `id`.
    IStrategyInstance* create(const char* id, IError** error) {
        // The folder is loaded lazily, on the first create. Files written after that are never
        // loaded, so each test writes all its scripts first.
        if (!loaded_) {
            loaded_ = true;
            if (IError* e = testing::loadFolder(manager_, host_.get(), dir_.path(), LANGUAGE_JAVASCRIPT,
                                                OBJECT_STRATEGY)) {
                // Every script in the folder is expected to load, so any load error fails the test
                // with its text.
                ADD_FAILURE() << e->text();
                e->release();
            }
        }
        ObjRef<IProfiles> all(manager_->getStrategyProfiles(nullptr));
        IProfile* p = all->find(id);
        // Returns nullptr for an unknown id. Callers catch that with their ASSERT on the instance.
        if (!p) return nullptr;
        // Creates the instance with default parameters. Callers wrap the result in ObjRef.
        return p->as<IStrategyProfile>()->createInstance(host_.get(), feed_.bid.get(),
                                                         feed_.ask.get(), nullptr, error);
    }

    // The scratch folder name is built from the "jsprobe" prefix; SetUp checks that its path is
    // not empty.
    testing::ScratchFolder dir_{"jsprobe"};
    ObjRef<testing::TestHost> host_;
    OrvaneManager* manager_ = nullptr;
    testing::TickFeed feed_;
    // Set by the first create so that later creates reuse the profiles already loaded.
    bool loaded_ = false;
};

// A script whose object throws while it is converted (a getter) must not
// spoil the conversions that follow.
TEST_F(JsScratchTest, AThrowingGetterLeavesLaterOrdersWhole) {
    // Forty orders whose Amount getter throws must all be refused inside the script. The valid OCO
    // order sent after them must then arrive complete.
    write("getter.js",
          "var strategy = { id: 'GETTER_PROBE' };\n"
          "function prepare() {\n"
          "  var bad = {};\n"
          "  Object.defineProperty(bad, 'Amount', { enumerable: true,\n"
          "    get: function () { throw new Error('no amount'); } });\n"
          "  var refused = 0;\n"
          "  for (var i = 0; i < 40; ++i) { try { host.order(bad); } catch (e) { ++refused; } }\n"
          "  host.trace('refused ' + refused);\n"
          "  host.order({ Command: 'CreateOCO', children: [ { Rate: 1.5 } ] });\n"
          "}\n");
    IError* error = nullptr;
    ObjRef<IStrategyInstance> inst(create("GETTER_PROBE", &error));
    ASSERT_TRUE(inst && inst->prepare(&error)) << (error ? error->text() : "");
    // Exactly one trace line: all 40 attempts were caught by the script.
    EXPECT_EQ(host_->traces, std::vector<std::string>{"refused 40"});
    // Only the final order reaches the terminal. None of the 40 refused orders placed anything.
    ASSERT_EQ(1u, host_->terminal->orders.size());
    // Nested keys are flattened into paths such as "children.[0].Rate", and doubles are written
    // with six decimals, so 1.5 becomes "1.500000".
    EXPECT_EQ(host_->terminal->orders[0].fields,
              (std::vector<std::string>{"Command=CreateOCO", "children.[0].Rate=1.500000"}));
}

// Every conversion of a script object into engine values may meet a getter
// that throws, at the top or nested: the script catches the error, and the
// values made up to then are released (the address-sanitizer build reports
// any that stay behind).
struct ThrowingConversionCase {
    // Also used as the script file name and as the strategy id in its declaration.
    const char* id;
    const char* call;  // `bad` throws 'no amount' when its Amount is read
};

TEST_F(JsScratchTest, ThrowingGettersInEveryConversionReachTheScript) {
    // The throwing value is reached at the top or nested inside maps and arrays, for orders, table
    // lookups and indicator parameters.
    const std::vector<ThrowingConversionCase> cases = {
        {"ORDER_TOP", "host.order(bad)"},
        {"ORDER_NESTED", "host.order({ Command: 'CreateOCO', children: [ { Rate: 1.5 }, { deep: [ bad ] } ] })"},
        {"FIND_NESTED", "host.table('offers').find('Instrument', { a: 'x', b: [ 1, bad ] })"},
        {"FIND_ALL", "host.table('offers').findAll('Instrument', bad)"},
        {"INDICATOR_PARAM", "host.indicator('MVA', bid, { period: 3, nested: { amount: bad } })"},
        {"INDICATOR_TOP", "host.indicator('MVA', bid, bad)"},
    };
    // Each script tries the call 5 times and counts only errors whose message is 'no amount'. A
    // different error would leave the count below 5.
    for (const ThrowingConversionCase& c : cases)
        write(std::string(c.id) + ".js",
              std::string("var strategy = { id: '") + c.id + "' };\n"
              "function prepare() {\n"
              "  var bad = { Command: 'CreateOCO' };\n"
              "  Object.defineProperty(bad, 'Amount', { enumerable: true,\n"
              "    get: function () { throw new Error('no amount'); } });\n"
              "  var caught = 0;\n"
              "  for (var i = 0; i < 5; ++i) {\n"
              "    try { " + c.call + "; } catch (e) { if (e.message === 'no amount') ++caught; }\n"
              "  }\n"
              "  host.trace('caught ' + caught);\n"
              "}\n");
    // A one-row offers table, so the FIND_* cases reach an existing table before the conversion
    // throws.
    host_->tables["offers"] = {{{"Instrument", ParameterValue::ofString("EUR/USD")}}};
    // All scripts share one host and were loaded by the first create. Traces are cleared per case
    // so each comparison sees only that case's lines.
    for (const ThrowingConversionCase& c : cases) {
        SCOPED_TRACE(c.id);
        host_->traces.clear();
        IError* error = nullptr;
        ObjRef<IStrategyInstance> inst(create(c.id, &error));
        ASSERT_TRUE(inst && inst->prepare(&error)) << (error ? error->text() : "");
        EXPECT_EQ(host_->traces, std::vector<std::string>{"caught 5"});
    }
    // No case placed an order, not even ORDER_NESTED, whose top-level fields are valid.
    EXPECT_TRUE(host_->terminal->orders.empty());
}

// An engine value nested deeper than the stack a host function starts with
// reaches the script whole, in both languages (in JavaScript pushing it used
// to throw past the C++ frames holding the value; in Lua it wrote past the
// stack).
struct DeepCellCase {
    const char* name;
    // LANGUAGE_LUA or LANGUAGE_JAVASCRIPT, passed to loadFolder.
    int language;
    // Name the script is written under in a fresh scratch folder.
    const char* file;
    // Walks the .inner chain and traces its depth and the value at the end.
    const char* script;
};

TEST(ScriptDeepValues, ADeeplyNestedCellReachesTheScriptWhole) {
    const std::vector<DeepCellCase> cases = {
        {"JavaScript", LANGUAGE_JAVASCRIPT, "deep.js",
         "var strategy = { id: 'DEEP_CELL' };\n"
         "function prepare() {\n"
         "  var v = host.table('deep').rows()[0].get('Deep');\n"
         "  var d = 0;\n"
         "  while (v !== null && typeof v === 'object') { v = v.inner; ++d; }\n"
         "  host.trace('depth ' + d + ' end ' + v);\n"
         "}\n"},
        {"Lua", LANGUAGE_LUA, "deep.lua",
         "strategy = { id = 'DEEP_CELL' }\n"
         "function prepare()\n"
         "  local v = host.table('deep'):rows()[1]:get('Deep')\n"
         "  local d = 0\n"
         "  while type(v) == 'table' do v = v.inner; d = d + 1 end\n"
         "  host.trace('depth ' .. d .. ' end ' .. tostring(v))\n"
         "end\n"},
    };
    // Starts from the int 7 and wraps it in a one-key map 200 times. After i=0 the value is
    // {inner: 7}, after i=1 {inner: {inner: 7}}, so the final value is 200 maps deep with 7 at the
    // bottom.
    ParameterValue deep = ParameterValue::ofInt(7);
    for (int i = 0; i < 200; ++i) {
        // Each level gets a new map holding the previous value under "inner".
        ObjRef<IValueMap> level(ValueMap::create());
        level->setValue("inner", deep);
        deep = ParameterValue::ofObject(level.get());
    }
    for (const DeepCellCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A separate folder and manager per language, so each case loads only its own script.
        testing::ScratchFolder dir("deepcell");
        ASSERT_FALSE(dir.path().empty());
        dir.write(c.file, c.script);
        ObjRef<testing::TestHost> host(new testing::TestHost);
        // One row whose Deep cell holds the 200-level value. The script reads it through rows()
        // and get('Deep').
        host->tables["deep"] = {{{"Deep", deep}}};
        OrvaneManager* manager = OrvaneManager::createInstance(nullptr);
        if (IError* e = testing::loadFolder(manager, host.get(), dir.path(), c.language, OBJECT_STRATEGY)) {
            ADD_FAILURE() << e->text();
            e->release();
        }
        ObjRef<IProfiles> all(manager->getStrategyProfiles(nullptr));
        IProfile* p = all->find("DEEP_CELL");
        testing::TickFeed feed;
        IError* error = nullptr;
        // Leaves inst empty when DEEP_CELL did not load, so the EXPECT below fails instead of
        // dereferencing null.
        ObjRef<IStrategyInstance> inst(
            p ? p->as<IStrategyProfile>()->createInstance(host.get(), feed.bid.get(), feed.ask.get(), nullptr,
                                                          &error)
              : nullptr);
        EXPECT_TRUE(inst && inst->prepare(&error)) << (error ? error->text() : "");
        if (error) error->release();
        // 200 steps through .inner followed by the int 7 gives "depth 200 end 7" in both
        // languages.
        EXPECT_EQ(host->traces, std::vector<std::string>{"depth 200 end 7"});
        // Released in order: instance, profile list, then the manager that owns them.
        inst.reset();
        all.reset();
        manager->release();
    }
}

// A declaration whose object throws while it is read fails that script's
// load with the script's error and leaves nothing behind.
TEST(ScriptDeclarationJs, AThrowingGetterInTheDeclarationFailsTheLoad) {
    testing::ScratchFolder dir("jsdecl");
    ASSERT_FALSE(dir.path().empty());
    // The throwing getter sits two levels down, in extra.list[1].deep, so reading the declaration
    // must reach it.
    dir.write("decl.js",
              "var strategy = { id: 'DECL_GETTER', name: 'x',\n"
              "  extra: { list: [ 1, { get deep() { throw new Error('no declaration'); } } ] } };\n");
    ObjRef<testing::TestHost> host(new testing::TestHost);
    OrvaneManager* manager = OrvaneManager::createInstance(nullptr);
    // loadFolder returns the load failure itself. Its text must carry the script's own message,
    // 'no declaration'.
    IError* error = testing::loadFolder(manager, host.get(), dir.path(), LANGUAGE_JAVASCRIPT, OBJECT_STRATEGY);
    ASSERT_NE(error, nullptr);
    EXPECT_NE(std::string(error->text()).find("no declaration"), std::string::npos) << error->text();
    error->release();
    ObjRef<IProfiles> all(manager->getStrategyProfiles(nullptr));
    // The failed script registered no profile under its id.
    EXPECT_EQ(all->find("DECL_GETTER"), nullptr);
    all.reset();
    manager->release();
}

// The binding runs none of the script's code unguarded: an object whose
// getters throw, thrown or standing for an entry point, fails the call with a
// clear error (the interpreter would otherwise end the process).
TEST_F(JsScratchTest, ThrowingGettersFailTheCallCleanly) {
    write("thrown.js",
          "var strategy = { id: 'THROWN_PROBE' };\n"
          "function update() {\n"
          "  var bad = function () { throw new Error('getter'); };\n"
          "  throw Object.create(Object.prototype, { stack: { get: bad }, lineNumber: { get: bad } });\n"
          "}\n");
    // Entry points are taken when the instance is made, not looked up (through
    // whatever getter the script installs) on every call.
    write("entry.js",
          "var strategy = { id: 'ENTRY_PROBE' };\n"
          "Object.defineProperty(this, 'prepare', { get: function () { throw new Error('no'); } });\n");
    // Both files are already written, so this first create loads them together.
    IError* error = nullptr;
    ObjRef<IStrategyInstance> inst(create("THROWN_PROBE", &error));
    // THROWN_PROBE defines no prepare, so prepare succeeds and only update fails.
    ASSERT_TRUE(inst && inst->prepare(&error)) << (error ? error->text() : "");
    // A tick is needed before update calls the script's update.
    feed_.add(1.0);
    EXPECT_FALSE(inst->update(&error));
    ASSERT_NE(nullptr, error);
    EXPECT_EQ(STAGE_SCRIPT, error->stage());
    EXPECT_EQ(dir_.path() + "/thrown.js", error->file(0));
    EXPECT_EQ(4, error->line(0)) << error->text();
    error->release();
    error = nullptr;
    // Reuses the folder loaded by the first create.
    ObjRef<IStrategyInstance> entry(create("ENTRY_PROBE", &error));
    EXPECT_FALSE(entry && entry->prepare(&error));
    ASSERT_NE(nullptr, error);
    EXPECT_EQ(dir_.path() + "/entry.js", error->file(0));
    EXPECT_EQ(2, error->line(0)) << error->text();
    error->release();
}

}  // namespace
}  // namespace orvane3
