// Reading stored minute bars: the range [from, to) in UTC, both date forms,
// an empty range, and the errors for what the archive cannot serve.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ZephTestUtil.h"
#include "zeph/Zeph.h"

using namespace zeph;
using namespace zeph::testing;

namespace {

// 2024-03-04 00:00 UTC as days since 1899-12-30.
const double kMar4 = 45355.0;
// One minute as a fraction of a day, the unit of every date here; kMar4 + 2 * kMinute is 00:02 on
// the same day.
const double kMinute = 1.0 / 1440.0;

// Each test gets a new scratch folder with two instruments and an EUR/USD minute file; the client
// is made in SetUp but not updated, so each test calls update() itself when it needs the
// instrument list.
class ZephBarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // USD/JPY is listed here but has no bar file, which the 'listed without data' case relies
        // on.
        dir.write("instruments.csv",
                  "# name,currency,type,precision,point_size,margin,contract_multiplier\n"
                  "EUR/USD,EUR,1,5,0.0001,1000,1\n"
                  "USD/JPY,USD,1,3,0.01,1000,1\n");
        // Three bars in three date forms: a plain date and minute, an ISO form with T and Z ending
        // in CRLF, and a day count where 45355.0013888888889 is kMar4 + 2/1440, that is 00:02; the
        // blank line is skipped, and the bid opens are 1.1, 1.2, 1.2.
        dir.write("m1/EUR_USD.csv",
                  "# date,bid ohlc,ask ohlc,volume\n"
                  "2024-03-04 00:00,1.1,1.3,1.0,1.2,1.11,1.31,1.01,1.21,10\n"
                  "2024-03-04T00:01:00Z,1.2,1.2,1.2,1.2,1.21,1.21,1.21,1.21,0\r\n"
                  "\n"
                  "45355.0013888888889,1.2,1.4,1.1,1.3,1.21,1.41,1.11,1.31,7.5\n");
        // Null error slot; -7 and 0 are a day and a week offset that createZeph accepts, as the
        // creation test shows.
        client.p = createZeph("archive.example", 80, dir.path().c_str(), nullptr, -7, 0);
        ASSERT_NE(nullptr, client.get());
    }
    // A failing ASSERT inside a helper only returns from update(), so the calling test body goes
    // on unless it checks for the failure.
    void update() { ASSERT_EQ(RecordingCallback::COMPLETED, updateInstruments(client.get())); }

    ScratchArchive dir;
    Ref<IZeph> client;
};

TEST_F(ZephBarsTest, AnswersTheBarsStartingInTheRange) {
    update();
    struct Case {
        const char* what;
        double from, to;
        int first, count;   // index of the first bar of the file answered, how many
    };
    // Bars are chosen by their start date, with from inclusive and to exclusive: for 'to is
    // exclusive' the range [00:00, 00:02) answers the bars at 00:00 and 00:01; reversed or empty
    // ranges answer an empty collection, not an error.
    const Case cases[] = {
        {"all", kMar4 - 1, kMar4 + 1, 0, 3},
        {"from is inclusive", kMar4 + kMinute, kMar4 + 1, 1, 2},
        {"to is exclusive", kMar4, kMar4 + 2 * kMinute, 0, 2},
        {"one minute", kMar4 + 2 * kMinute, kMar4 + 3 * kMinute, 2, 1},
        {"before the data", kMar4 - 1, kMar4 - 0.5, 0, 0},
        {"after the data", kMar4 + 1, kMar4 + 2, 0, 0},
        {"reversed", kMar4 + 1, kMar4 - 1, 0, 0},
        {"empty", kMar4, kMar4, 0, 0},
    };
    // Bid opens of the three file bars, indexed by c.first + i.
    const double opens[] = {1.1, 1.2, 1.2};
    for (const Case& c : cases) {
        Ref<IZephError> error;
        Ref<IZephBars> bars(client->getBars("EUR/USD", "m1", c.from, c.to, error.out()));
        ASSERT_NE(nullptr, bars.get()) << c.what << ": " << (error.get() ? error->getText() : "");
        ASSERT_EQ(c.count, bars->size()) << c.what;
        for (int i = 0; i < c.count; ++i) {
            const ZephBar* b = bars->get(i);
            ASSERT_NE(nullptr, b);
            // The tolerance of 1e-9 days, about 86 microseconds, absorbs rounding between the
            // different date forms.
            EXPECT_NEAR(kMar4 + (c.first + i) * kMinute, b->date, 1e-9) << c.what << " " << i;
            EXPECT_DOUBLE_EQ(opens[c.first + i], b->bidOpen) << c.what << " " << i;
        }
        // One past the last index answers null rather than failing.
        EXPECT_EQ(nullptr, bars->get(c.count));
    }

    // getBars accepts a null error slot; the range starts exactly at the first bar, which is
    // included.
    Ref<IZephBars> all(client->getBars("EUR/USD", "m1", kMar4, kMar4 + 1, nullptr));
    ASSERT_EQ(3, all->size());
    const ZephBar* b = all->get(0);
    EXPECT_DOUBLE_EQ(1.1, b->bidOpen);
    EXPECT_DOUBLE_EQ(1.3, b->bidHigh);
    EXPECT_DOUBLE_EQ(1.0, b->bidLow);
    EXPECT_DOUBLE_EQ(1.2, b->bidClose);
    EXPECT_DOUBLE_EQ(1.11, b->askOpen);
    EXPECT_DOUBLE_EQ(1.31, b->askHigh);
    EXPECT_DOUBLE_EQ(1.01, b->askLow);
    EXPECT_DOUBLE_EQ(1.21, b->askClose);
    EXPECT_DOUBLE_EQ(10, b->volume);
    EXPECT_DOUBLE_EQ(7.5, all->get(2)->volume);
}

TEST_F(ZephBarsTest, ExplainsWhatItCannotServe) {
    Ref<IZephError> error;
    // Before any update, bars are refused even though the bar file exists.
    EXPECT_EQ(nullptr, client->getBars("EUR/USD", "m1", kMar4, kMar4 + 1, error.out()));
    ASSERT_NE(nullptr, error.get());
    EXPECT_STREQ("the instrument list has not been read: update the instruments first",
                 error->getText());
    update();

    struct Case {
        const char* what;
        const char* instrument;
        const char* timeframe;
        const char* textPart;
    };
    // Only text parts are checked; the 'listed without data' text continues with the file path.
    const Case cases[] = {
        {"unknown instrument", "GBP/USD", "m1", "unknown instrument GBP/USD"},
        {"timeframe not stored", "EUR/USD", "H1", "timeframe H1 is not stored in the archive"},
        {"no instrument", nullptr, "m1", "bars need an instrument and a timeframe"},
        {"no timeframe", "EUR/USD", "", "bars need an instrument and a timeframe"},
        {"listed without data", "USD/JPY", "m1", "no m1 data for USD/JPY: cannot read bar file "},
    };
    // error.out() releases the previous case's error and clears the slot, so a non-null error
    // after each call was set by that call.
    for (const Case& c : cases) {
        EXPECT_EQ(nullptr, client->getBars(c.instrument, c.timeframe, kMar4, kMar4 + 1, error.out()))
            << c.what;
        ASSERT_NE(nullptr, error.get()) << c.what;
        EXPECT_NE(std::string::npos, std::string(error->getText()).find(c.textPart))
            << c.what << ": " << error->getText();
    }
}

TEST_F(ZephBarsTest, AMalformedBarFileFailsWhateverTheRange) {
    update();
    const std::string good = "2024-03-04 00:00,1.1,1.3,1.0,1.2,1.11,1.31,1.01,1.21,10\n";
    struct Case {
        const char* what;
        std::string content;
        const char* textPart;
    };
    const Case cases[] = {
        {"bad date", good + "2024-02-30 00:01,1,1,1,1,1,1,1,1,1\n", "EUR_USD.csv:2: bad date '2024-02-30 00:01'"},
        {"not a minute start", "2024-03-04 00:00:30,1,1,1,1,1,1,1,1,1\n",
         ":1: date '2024-03-04 00:00:30' is not the start of a minute"},
        {"too few fields", "2024-03-04 00:00,1,1,1,1,1,1,1,1\n", ":1: expected 10 fields, found 9"},
        {"not a number", "2024-03-04 00:00,1,1,1,x,1,1,1,1,1\n", ":1: bad number 'x' in field 5"},
        {"high below open", "2024-03-04 00:00,1.2,1.1,1.0,1.1,1,1,1,1,1\n", ":1: prices are not a bar"},
        {"zero price", "2024-03-04 00:00,0,0,0,0,1,1,1,1,1\n", ":1: prices are not a bar"},
        {"negative volume", "2024-03-04 00:00,1,1,1,1,1,1,1,1,-1\n", ":1: negative volume"},
        {"out of order", good + good, ":2: dates are not in ascending order"},
    };
    for (const Case& c : cases) {
        // The same client must report each new content, so each getBars call reads the file again
        // rather than keeping an earlier result.
        dir.write("m1/EUR_USD.csv", c.content);
        Ref<IZephError> error;
        // A range far from the bad line: the file is still refused.
        EXPECT_EQ(nullptr, client->getBars("EUR/USD", "m1", kMar4 + 100, kMar4 + 101, error.out()))
            << c.what;
        ASSERT_NE(nullptr, error.get()) << c.what;
        EXPECT_NE(std::string::npos, std::string(error->getText()).find(c.textPart))
            << c.what << ": " << error->getText();
    }
}

// Reads the example archive in the source tree in place, so no scratch folder is needed.
TEST(ZephExampleArchiveTest, HoldsThreeDaysOfMinuteBarsForEachPair) {
    Ref<IZeph> client(createZeph("archive.example", 80, exampleArchive(), nullptr, -7, 0));
    ASSERT_NE(nullptr, client.get());
    ASSERT_EQ(RecordingCallback::COMPLETED, updateInstruments(client.get()));
    for (const char* name : {"EUR/USD", "USD/JPY", "GBP/USD"}) {
        Ref<IZephError> error;
        // The range from a day before kMar4 to ten days after covers the whole example.
        Ref<IZephBars> bars(client->getBars(name, "m1", kMar4 - 1, kMar4 + 10, error.out()));
        ASSERT_NE(nullptr, bars.get()) << name << ": " << (error.get() ? error->getText() : "");
        // Three days of 1440 minutes each: 4320 bars with no gap, the last starting at 23:59 on
        // the third day.
        ASSERT_EQ(3 * 1440, bars->size()) << name;
        EXPECT_NEAR(kMar4, bars->get(0)->date, 1e-9) << name;
        EXPECT_NEAR(kMar4 + 3 - kMinute, bars->get(3 * 1440 - 1)->date, 1e-9) << name;
        // Each bar's ask close must lie strictly above its bid close.
        for (int i = 0; i < bars->size(); ++i)
            ASSERT_GT(bars->get(i)->askClose, bars->get(i)->bidClose) << name << " bar " << i;
    }
}

}  // namespace
