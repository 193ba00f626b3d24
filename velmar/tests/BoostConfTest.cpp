// The configuration objects over a parsed INI file, and the reader's own failures.
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <boost/property_tree/ini_parser.hpp>
#include <gtest/gtest.h>

#include "velmar/BoostFxConf.h"
#include "velmar/BoostStrategyConf.h"
#include "velmar/BoostZephConf.h"

namespace pt = boost::property_tree;

namespace {

// Reads INI text through a string stream rather than a file; malformed text throws
// ini_parser_error, which parseError depends on.
pt::ptree parse(const std::string& text) {
    std::istringstream in(text);
    pt::ptree tree;
    pt::read_ini(in, tree);
    return tree;
}

// The reader's message for a malformed text, or "" when it parses.
std::string parseError(const std::string& text) {
    // The parsed tree is discarded; only whether reading throws matters here.
    try {
        parse(text);
    } catch (const pt::ini_parser_error& e) {
        return e.what();
    }
    return "";
}

}  // namespace

// Lines starting with ';' or '#' are skipped, and keys before the first section are top-level, so
// "Period" reads 14 while "Fast.Period" reads the 5 under [Fast].
TEST(BoostConf, ReadsEveryFixedKeyOfATypicalFile) {
    const pt::ptree tree = parse(
        "; demo run\n"
        "# comment\n"
        "strategy = MA_CROSS\n"
        "instrument=EUR/USD\n"
        "login = demo\n"
        "password = secret\n"
        "url = http://broker.example/Hosts.cfg\n"
        "connection = Demo\n"
        "pin = 1234\n"
        "database = sub1\n"
        "login_timeout = 5000\n"
        "ZEPH_PATH = /var/archive\n"
        "Period = 14\n"
        "\n"
        "[Fast]\n"
        "Period = 5\n");
    // All three configuration views are built over the same tree, each looking at its own fixed
    // keys.
    BoostStrategyConf strategy(tree);
    BoostFxConf fx(tree);
    BoostZephConf zeph(tree);

    EXPECT_EQ("MA_CROSS", strategy.getName());
    EXPECT_EQ("EUR/USD", strategy.getInstrument());
    EXPECT_EQ("14", strategy.getParameter("Period"));
    // A dotted identifier is section and key.
    EXPECT_EQ("5", strategy.getParameter("Fast.Period"));
    // A key present nowhere reads as the empty text, not as an error.
    EXPECT_EQ("", strategy.getParameter("Slow"));

    EXPECT_EQ("demo", fx.getLogin());
    EXPECT_EQ("secret", fx.getPassword());
    EXPECT_EQ("http://broker.example/Hosts.cfg", fx.getHost());
    EXPECT_EQ("Demo", fx.getConnection());
    EXPECT_EQ("1234", fx.getPin());
    EXPECT_EQ("sub1", fx.getSubID());
    // The timeout is the only value turned into a number: the text "5000" becomes the int 5000.
    EXPECT_EQ(5000, fx.getTimeout());
    EXPECT_EQ("/var/archive", zeph.getPath());
}

// Text getters give "" and the timeout gives 0 when their keys are absent.
TEST(BoostConf, MissingKeysReadEmptyAndZero) {
    const pt::ptree tree = parse("strategy = S\n");
    BoostStrategyConf strategy(tree);
    BoostFxConf fx(tree);
    BoostZephConf zeph(tree);
    EXPECT_EQ("", strategy.getInstrument());
    EXPECT_EQ("", fx.getLogin());
    EXPECT_EQ("", fx.getPassword());
    EXPECT_EQ(0, fx.getTimeout());
    EXPECT_EQ("", zeph.getPath());
}

// The fixed getters look only at top level, so keys inside [Account] are invisible to them;
// getFromConf takes the dotted path and finds them.
TEST(BoostConf, KeysUnderASectionAreNotTopLevelKeys) {
    const pt::ptree tree = parse("strategy = S\n[Account]\nlogin = demo\npassword = p\n");
    BoostFxConf fx(tree);
    EXPECT_EQ("", fx.getLogin());
    EXPECT_EQ("", fx.getPassword());
    EXPECT_EQ("demo", fx.getFromConf("Account.login"));
}

// The reader trims spaces and tabs around keys and values but keeps inner blanks ("demo user");
// "url=" gives an empty value.
TEST(BoostConf, BlanksAroundKeysAndValuesAreTrimmed) {
    const pt::ptree tree = parse("   login   =   demo user   \t\n\tinstrument=EUR/USD\t\nurl=\n");
    BoostFxConf fx(tree);
    BoostStrategyConf strategy(tree);
    EXPECT_EQ("demo user", fx.getLogin());
    EXPECT_EQ("EUR/USD", strategy.getInstrument());
    EXPECT_EQ("", fx.getHost());
}

// Only the leading number counts: "250ms" gives 250, "-7" keeps its sign, and text with no digits
// ("abc", "") gives 0.
TEST(BoostConf, LoginTimeoutTakesLeadingDigitsOnly) {
    struct Case {
        const char* value;
        int expected;
    };
    const Case cases[] = {{"abc", 0}, {"", 0}, {"250ms", 250}, {"  42", 42}, {"-7", -7}};
    for (const Case& c : cases) {
        const pt::ptree tree = parse(std::string("login_timeout = ") + c.value + "\n");
        BoostFxConf fx(tree);
        EXPECT_EQ(c.expected, fx.getTimeout()) << "login_timeout = " << c.value;
    }
}

// Changing the tree after construction leaves the view's answer at S1, so the view does not read
// through to the caller's tree.
TEST(BoostConf, ObjectsKeepTheirOwnCopyOfTheTree) {
    pt::ptree tree = parse("strategy = S1\n");
    BoostStrategyConf strategy(tree);
    tree.put("strategy", "S2");
    EXPECT_EQ("S1", strategy.getName());
}

// An empty tree is enough because handleError only formats the key and the exception message to
// stdout.
TEST(BoostConf, HandleErrorPrintsKeyAndMessage) {
    BoostZephConf zeph(pt::ptree{});
    testing::internal::CaptureStdout();
    zeph.handleError("ZEPH_PATH", std::runtime_error("bad value"));
    EXPECT_EQ("Error on getting [ZEPH_PATH] - bad value\n", testing::internal::GetCapturedStdout());
}

// Each malformed text must throw a message containing the given phrase; repeated keys and repeated
// sections are both rejected.
TEST(BoostConf, MalformedFilesFailWithTheReadersMessage) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"login = a\nlogin = b\n", "duplicate key name"},
        {"[A]\nx = 1\n[A]\ny = 2\n", "duplicate section name"},
        {"[A\n", "unmatched '['"},
        {"just words\n", "'=' character not found in line"},
        {"= value\n", "key expected"},
    };
    for (const Case& c : cases) {
        EXPECT_NE(std::string::npos, parseError(c.text).find(c.message)) << c.text;
    }
}

// Reaching FAIL means read_ini returned normally for a path that cannot exist.
TEST(BoostConf, UnopenableFileFailsWithCannotOpenFile) {
    pt::ptree tree;
    try {
        pt::read_ini("/nonexistent-dir/velmar.ini", tree);
        FAIL() << "read_ini succeeded";
    } catch (const pt::ini_parser_error& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("cannot open file"));
    }
}
