// What a script declares, in Lua and in JavaScript: parameters of every type
// with their defaults, ranges and alternatives, and the declarations the
// loader refuses (with the script's file in the error).

#include "EngineTestHost.h"
#include "EngineTestLoad.h"

#include "orvane3/OrvaneManager.h"
#include "orvane3/Profiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace orvane3 {
namespace {

namespace fs = std::filesystem;

// Each test runs once per script language. SetUp gives every test a fresh host and manager, and
// dir_ is one scratch folder that all loads within a test share.
class DeclarationTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        // An empty path means the scratch folder could not be made, and every load below would
        // write into nowhere.
        ASSERT_FALSE(dir_.path().empty());
        host_.reset(new testing::TestHost);
        manager_ = OrvaneManager::createInstance(nullptr);
    }
    // The manager is a raw pointer, so it is released here. The host is released by its ObjRef.
    void TearDown() override { manager_->release(); }
    bool lua() const { return GetParam() == LANGUAGE_LUA; }
    // Writes the strategy file of this language (the body is the value of the
    // `strategy` declaration, or the whole file when `whole` is set) and loads it.
    IError* load(const std::string& name, const std::string& body, bool whole = false) {
        // path_ keeps the written file so the refused cases can match it against the error's file
        // and delete it. For example, name "all" in Lua writes "all.lua" containing "strategy =
        // {…}" followed by a newline.
        path_ = dir_.write(name + (lua() ? ".lua" : ".js"),
                           whole ? body : (lua() ? "strategy = " : "var strategy = ") + body + "\n");
        // The whole folder is loaded, not just the new file, so any file left in it from an
        // earlier load is part of the next load too.
        return testing::loadFolder(manager_, host_.get(), dir_.path(), GetParam(), OBJECT_STRATEGY);
    }
    // A Lua table or a JavaScript object/array literal of the same content:
    // "{" and "}" as they are; "[" and "]" become "{" and "}" in Lua, "=" in
    // keys becomes ":" in JavaScript.
    std::string literal(std::string text) const {
        // The change is made character by character with no notion of quoting. An '=' or bracket
        // inside a quoted value would be changed as well, so the bodies keep them out of strings.
        // For example, "alternatives = ['a']" becomes "alternatives = {'a'}" in Lua and
        // "alternatives : ['a']" in JavaScript.
        for (char& c : text) {
            if (lua() && c == '[') c = '{';
            if (lua() && c == ']') c = '}';
            if (!lua() && c == '=') c = ':';
        }
        return text;
    }

    testing::ScratchFolder dir_{"decl"};
    std::string path_;
    ObjRef<testing::TestHost> host_;
    OrvaneManager* manager_ = nullptr;
};

TEST_P(DeclarationTest, EveryParameterTypeWithItsDefaultRangeAndAlternatives) {
    IError* error = load("all", literal(
        "{ id = 'all_types', name = 'Every type', description = 'declares them all', parameters = ["
        "  { id = 'Flag', type = 'bool', default = true },"
        "  { id = 'Count', type = 'int', default = 3, min = 1, max = 9 },"
        "  { id = 'Ratio', type = 'double', default = 0.5 },"
        "  { id = 'Label', type = 'string', default = 'b', alternatives = ['a', 'b'] },"
        "  { id = 'Colour', type = 'color', default = 16711680 },"
        "  { id = 'Since', type = 'date', default = 46000.25 },"
        "  { id = 'Log', type = 'file', default = 'out.txt' },"
        "  { id = 'Line', type = 'indicator', default = 'SMA' },"
        "  { id = 'Plain', type = 'int' } ] }"));
    // The streamed message is evaluated only when the assertion fails, which is when error is
    // non-null, so error->text() is never called on null.
    ASSERT_EQ(nullptr, error) << error->text();
    ObjRef<IProfiles> all(manager_->getStrategyProfiles(nullptr));
    // The declared id 'all_types' is looked up as "ALL_TYPES", and the test expects that form to
    // find it.
    IProfile* p = all->find("ALL_TYPES");
    ASSERT_NE(nullptr, p);
    EXPECT_STREQ("Every type", p->name());
    EXPECT_STREQ("declares them all", p->description());
    ObjRef<IParameterSet> params(p->createParameters());
    // Nine parameters come back in declaration order, and the loop below checks them position by
    // position. Type 'indicator' is expected as a string with PF_INDICATOR, 16711680 is the
    // 0xFF0000 colour, and 'Plain', which has no default, is expected to hold int 0.
    ASSERT_EQ(9, params->count());
    const struct {
        const char* id;
        int type;
        int flags;
        ParameterValue value;
    } expected[] = {
        {"Flag", PT_BOOL, PF_NONE, ParameterValue::ofBool(true)},
        {"Count", PT_INT, PF_NONE, ParameterValue::ofInt(3)},
        {"Ratio", PT_DOUBLE, PF_NONE, ParameterValue::ofDouble(0.5)},
        {"Label", PT_STRING, PF_ALTERNATIVES, ParameterValue::ofString("b")},
        {"Colour", PT_COLOR, PF_NONE, ParameterValue::ofColor(0xFF0000)},
        {"Since", PT_DATE, PF_NONE, ParameterValue::ofDate(46000.25)},
        {"Log", PT_FILE, PF_NONE, ParameterValue::ofFile("out.txt")},
        {"Line", PT_STRING, PF_INDICATOR, ParameterValue::ofString("SMA")},
        {"Plain", PT_INT, PF_NONE, ParameterValue::ofInt(0)},
    };
    for (int i = 0; i < 9; ++i) {
        IParameter* q = params->get(i);
        EXPECT_STREQ(expected[i].id, q->id());
        EXPECT_EQ(expected[i].type, q->type()) << q->id();
        EXPECT_EQ(expected[i].flags, q->flags()) << q->id();
        EXPECT_TRUE(expected[i].value == q->value()) << q->id();
    }
    IParameter* count = params->find("Count");
    EXPECT_DOUBLE_EQ(1, count->minimum());
    EXPECT_DOUBLE_EQ(9, count->maximum());
    // 10 is above the declared max of 9, so the setter refuses it.
    EXPECT_FALSE(count->setInt(10));
    IParameter* label = params->find("Label");
    ASSERT_EQ(2, label->alternativeCount());
    EXPECT_STREQ("a", label->alternative(0)->getString());
    // "c" is not among the alternatives 'a' and 'b', so it is refused.
    EXPECT_FALSE(label->setString("c"));
}

TEST_P(DeclarationTest, RefusedDeclarationsNameTheScript) {
    const struct {
        const char* name;
        std::string body;
        bool whole;
        const char* why;
    } cases[] = {
        {"none", lua() ? "x = 1\n" : "var x = 1;\n", true, "strategy declaration: missing"},
        {"itself",
         lua() ? "strategy = { id = 'b' }\nstrategy.a = strategy\nstrategy.b = strategy\n"
               : "var strategy = { id: 'b' };\nstrategy.a = strategy;\nstrategy.b = strategy;\n",
         true, "strategy declaration: too deep or too large"},
        {"no_id", "{ name = 'nameless' }", false, "declaration without id"},
        {"bad_type", "{ id = 'b', parameters = [ { id = 'P', type = 'robot' } ] }", false,
         "parameter P: unknown type 'robot'"},
        {"not_a_param", "{ id = 'b', parameters = [ 5 ] }", false, "parameter 1 is not a"},
        {"no_param_id", "{ id = 'b', parameters = [ { type = 'int' } ] }", false,
         "parameter without id"},
        {"twice", "{ id = 'b', parameters = [ { id = 'P', type = 'int' }, { id = 'p', type = 'bool' } ] }",
         false, "parameter p declared twice"},
        {"fraction", "{ id = 'b', parameters = [ { id = 'P', type = 'int', default = 1.5 } ] }", false,
         "parameter P: default does not fit type int"},
        {"text_for_bool", "{ id = 'b', parameters = [ { id = 'P', type = 'bool', default = 'yes' } ] }",
         false, "parameter P: default does not fit type bool"},
        {"range", "{ id = 'b', parameters = [ { id = 'P', type = 'int', default = 5, min = 1, max = 3 } ] }",
         false, "parameter P: default out of range"},
        {"alternative_type",
         "{ id = 'b', parameters = [ { id = 'P', type = 'string', default = 'a', alternatives = ['a', 2] } ] }",
         false, "parameter P: alternative does not fit type"},
        {"not_listed",
         "{ id = 'b', parameters = [ { id = 'P', type = 'string', default = 'c', alternatives = ['a', 'b'] } ] }",
         false, "parameter P: default not among the alternatives"},
    };
    for (const auto& c : cases) {
        // The whole-file bodies are already written in each language, so literal() is applied only
        // to the declaration-value bodies.
        ObjRef<IError> error(load(c.name, c.whole ? c.body : literal(c.body), c.whole));
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(STAGE_SCRIPT, error->stage()) << c.name;
        // Every refusal must name the file that was just written, which proves the error points at
        // the offending script.
        EXPECT_EQ(path_, error->file(0)) << c.name;
        EXPECT_NE(std::string(error->message(0)).find(c.why), std::string::npos)
            << c.name << ": " << error->text();
        // Removing the file keeps it from being loaded again with the next case's folder.
        fs::remove(path_);
    }
    ObjRef<IProfiles> all(manager_->getStrategyProfiles(nullptr));
    // None of the refused declarations may leave a profile behind.
    EXPECT_EQ(0, all->count());
}

// Test names end in "Lua" or "JavaScript" instead of the numeric language value.
INSTANTIATE_TEST_SUITE_P(Languages, DeclarationTest,
                         ::testing::Values(LANGUAGE_LUA, LANGUAGE_JAVASCRIPT),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(i.param == LANGUAGE_LUA ? "Lua" : "JavaScript");
                         });

}  // namespace
}  // namespace orvane3
