/*
 * Checks StringUtil's free helpers one at a time against fixed inputs: integer parsing, integer
 * and double formatting into a caller's string, splitting that appends to a caller's vector,
 * upper-casing, in-place replacement, null handling and URL splitting. Most tests are
 * table-driven: they loop over a local Case array and stream the input into each failure message,
 * so a failing row can be told apart. No test shares state with another.
 */
#include "runutil/StringUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

TEST(StringUtilTest, ParseIntReadsLeadingDigits) {
    EXPECT_EQ(42, StringUtil::parseInt("42"));
    // " -7x" shows that leading blanks are skipped, a sign is read, and parsing stops at the first
    // non-digit instead of failing.
    EXPECT_EQ(-7, StringUtil::parseInt(" -7x"));
    // Text with no leading digits answers 0, so the result alone cannot tell "0" from unreadable
    // input.
    EXPECT_EQ(0, StringUtil::parseInt("abc"));
    EXPECT_EQ(0, StringUtil::parseInt(""));
}

TEST(StringUtilTest, Int2StringOverwrites) {
    // Starting from "old" proves that int2String replaces the output instead of appending to it.
    std::string out = "old";
    // INT_MIN has no positive counterpart in int, so this checks that the most negative value
    // still prints in full.
    StringUtil::int2String(INT_MIN, out);
    EXPECT_EQ("-2147483648", out);
}

// The rows pin the format choice: whole values up to 2147483646 in magnitude print as plain
// integers, and 2147483647 itself switches to exponent form. Fractions print with six decimals, so
// 0.0000001 becomes "0.000000", and 1e10 uses exponent form with six digits.
TEST(StringUtilTest, Double2StringPicksFormatByValue) {
    struct Case {
        double value;
        const char* expected;
    } cases[] = {
        {3.0, "3"},
        {2.5, "2.500000"},
        {-2.5, "-2.500000"},
        {1e10, "1.000000e+10"},
        {-1e10, "-1.000000e+10"},
        {0.0, "0"},
        {2147483646.0, "2147483646"},
        {2147483647.0, "2.147484e+09"},
        {-2147483647.0, "-2.147484e+09"},
        {0.0000001, "0.000000"},
    };
    for (const Case& c : cases) {
        // Every row starts from "old", so each format must overwrite the string.
        std::string out = "old";
        StringUtil::double2String(c.value, out);
        EXPECT_EQ(c.expected, out) << "value " << c.value;
    }
}

// Non-finite values are expected as the lower-case words "nan" and "-inf". The same string is
// reused, so the second call must overwrite the first result.
TEST(StringUtilTest, Double2StringOfNonFiniteValuesDoesNotCrash) {
    std::string out;
    StringUtil::double2String(NAN, out);
    EXPECT_EQ("nan", out);
    StringUtil::double2String(-INFINITY, out);
    EXPECT_EQ("-inf", out);
}

// Each separator ends a piece, so n separators give n+1 pieces: "" gives one empty piece, ";"
// gives two and a trailing ";" adds an empty last piece.
TEST(StringUtilTest, SplitStringKeepsEmptyPiecesAndAppends) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a;;b", {"a", "", "b"}},
        {"", {""}},
        {";", {"", ""}},
        {"abc", {"abc"}},
        {"a;b;", {"a", "b", ""}},
    };
    for (const Case& c : cases) {
        // The preset "kept" entry checks that pieces are appended after existing entries, and that
        // the returned count covers only the new pieces.
        std::vector<std::string> out{"kept"};
        int n = StringUtil::splitString(c.text, ';', out);
        EXPECT_EQ(static_cast<int>(c.pieces.size()), n) << c.text;
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(expected, out) << c.text;
    }
}

TEST(StringUtilTest, ToUpperCopiesAndHandlesNull) {
    const char* text = "eur/usd m1";
    EXPECT_EQ("EUR/USD M1", StringUtil::toUpper(text));
    // toUpper returns a new string; the source text is checked to be unchanged.
    EXPECT_STREQ("eur/usd m1", text);
    EXPECT_EQ("", StringUtil::toUpper(static_cast<const char*>(nullptr)));
}

// The search resumes after each inserted replacement, so "aaa" with "a" to "aa" stops at six
// letters. Matches do not overlap: "aaaa" with "aa" matches twice. An empty pattern or empty text
// reports no occurrence and leaves the text as it was.
TEST(StringUtilTest, ReplaceStringDoesNotRescanInsertedText) {
    struct Case {
        const char* text;
        const char* pattern;
        const char* replacement;
        bool occurred;
        const char* result;
    } cases[] = {
        {"a.b.c", ".", "..", true, "a..b..c"},
        {"aaa", "a", "aa", true, "aaaaaa"},
        {"xyz", "q", "r", false, "xyz"},
        {"aaaa", "aa", "b", true, "bb"},
        {"abab", "ab", "", true, ""},
        {"abc", "", "x", false, "abc"},
        {"", "a", "b", false, ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        // The boolean result says whether at least one occurrence was replaced.
        EXPECT_EQ(c.occurred, StringUtil::replaceString(text, c.pattern, c.replacement)) << c.text;
        EXPECT_EQ(c.result, text) << c.text;
    }
}

TEST(StringUtilTest, ReplaceAllChainsInKeyOrderAndCountsPatterns) {
    std::string text = "{a} and {b}";
    // "{a}" sorts before "{b}", so the "{b}" it introduces is replaced in turn.
    std::map<std::string, std::string> repl{{"{a}", "{b}"}, {"{b}", "B"}, {"{z}", "Z"}};
    // The count is of patterns that occurred at least once: "{a}" and "{b}" did, "{z}" did not, so
    // the answer is 2.
    EXPECT_EQ(2, StringUtil::replaceAll(text, repl));
    EXPECT_EQ("B and B", text);
}

TEST(StringUtilTest, SetStringAndEmptyTreatNullAsEmpty) {
    std::string out = "old";
    StringUtil::setString(out, "new");
    EXPECT_EQ("new", out);
    // A null source clears the string instead of keeping "old".
    StringUtil::setString(out, nullptr);
    EXPECT_EQ("", out);
    EXPECT_TRUE(StringUtil::empty(nullptr));
    EXPECT_TRUE(StringUtil::empty(""));
    // A blank is content: empty does not trim.
    EXPECT_FALSE(StringUtil::empty(" "));
}

TEST(StringUtilTest, ParseURLFillsOnlyThePartsPresent) {
    // The "<unset>" sentinel shows that parseURL leaves an output untouched when its part is
    // absent. The port likewise stays -1 unless ":digits" follows the host.
    const std::string U = "<unset>";
    struct Case {
        const char* url;
        std::string scheme, host;
        int port;
        std::string path, query;
    } cases[] = {
        {"http://h:81/p?q=1", "http", "h", 81, "/p", "q=1"},
        {"h/p", U, "h", -1, "/p", U},
        {"h", U, "h", -1, U, U},
        {"h:81", U, "h", 81, U, U},
        {"https://h/a/b", "https", "h", -1, "/a/b", U},
        {"h:8080?x=1", U, "h", 8080, U, "x=1"},
        {"h?x=1", U, "h", -1, U, "x=1"},
        {"ftp://h:21/", "ftp", "h", 21, "/", U},
        // A colon or slash after the start of the path or query stays there.
        {"http://h/t?at=10:00", "http", "h", -1, "/t", "at=10:00"},
        {"h?next=/a/b", U, "h", -1, U, "next=/a/b"},
    };
    for (const Case& c : cases) {
        // Every output is reset for each row, so a part written by an earlier row cannot hide a
        // missing one.
        std::string scheme = U, host = U, path = U, query = U;
        int port = -1;
        StringUtil::parseURL(c.url, scheme, host, port, path, query);
        EXPECT_EQ(c.scheme, scheme) << c.url;
        EXPECT_EQ(c.host, host) << c.url;
        EXPECT_EQ(c.port, port) << c.url;
        EXPECT_EQ(c.path, path) << c.url;
        EXPECT_EQ(c.query, query) << c.url;
    }
}

}  // namespace
