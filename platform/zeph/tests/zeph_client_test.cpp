// Creating the client, and what the archive offers once its instrument list
// has been read: the collection by index and by name, the timeframes, and
// whether the list is up to date as the instruments file changes.
#include <gtest/gtest.h>

#include <string>

#include "ZephTestUtil.h"
#include "zeph/Zeph.h"

using namespace zeph;
using namespace zeph::testing;

namespace {

// One createZeph call and what should come of it.
struct CreateCase {
    const char* what;
    const char* host;
    int port;
    // When true, the scratch folder's path is used, since that path only exists at run time.
    bool useArchive;        // else `cachePath`
    const char* cachePath;
    int dayOffset, weekOffset;
    // A part of the expected error text; null means creation must succeed with no error set.
    const char* errorPart;  // null: the client is made
};

TEST(ZephClientTest, CreationChecksItsArguments) {
    ScratchArchive dir;
    // A plain file, so that a path which exists but is not a folder can be tried.
    dir.write("plain-file", "x");
    const std::string file = dir.path() + "/plain-file";
    // Ports are accepted up to 65535 and 0 is refused; a day offset of 24 and a week offset of -7
    // are refused while -7 and 0 pass; a null host or cache path is treated like an empty one.
    const CreateCase cases[] = {
        {"valid", "archive.example", 80, true, nullptr, -7, 0, nullptr},
        {"highest port", "archive.example", 65535, true, nullptr, -7, 0, nullptr},
        {"empty host", "", 80, true, nullptr, -7, 0, "archive host is empty"},
        {"null host", nullptr, 80, true, nullptr, -7, 0, "archive host is empty"},
        {"port 0", "archive.example", 0, true, nullptr, -7, 0, "archive port 0 is out of range"},
        {"port too high", "archive.example", 65536, true, nullptr, -7, 0, "port 65536 is out of range"},
        {"day offset", "archive.example", 80, true, nullptr, 24, 0, "trading day offset 24"},
        {"week offset", "archive.example", 80, true, nullptr, -7, -7, "trading week offset -7"},
        {"empty cache path", "archive.example", 80, false, "", -7, 0, "cache path is empty"},
        {"null cache path", "archive.example", 80, false, nullptr, -7, 0, "cache path is empty"},
        {"missing folder", "archive.example", 80, false, "/nonexistent/zeph", -7, 0,
         "archive cache path /nonexistent/zeph is not a directory"},
        {"a file, not a folder", "archive.example", 80, false, file.c_str(), -7, 0,
         "is not a directory"},
    };
    for (const CreateCase& c : cases) {
        // A raw slot rather than Ref, so each branch must release the error or client it receives.
        IZephError* error = nullptr;
        IZeph* client = createZeph(c.host, c.port, c.useArchive ? dir.path().c_str() : c.cachePath,
                                   &error, c.dayOffset, c.weekOffset);
        if (!c.errorPart) {
            ASSERT_NE(nullptr, client) << c.what << ": " << (error ? error->getText() : "");
            EXPECT_EQ(nullptr, error) << c.what;
            // The getters hand back the host, port and cache path exactly as given.
            EXPECT_STREQ(c.host, client->getHost()) << c.what;
            EXPECT_EQ(c.port, client->getPort()) << c.what;
            EXPECT_EQ(dir.path(), client->getCachePath()) << c.what;
            client->release();
        } else {
            EXPECT_EQ(nullptr, client) << c.what;
            ASSERT_NE(nullptr, error) << c.what;
            EXPECT_NE(std::string::npos, std::string(error->getText()).find(c.errorPart))
                << c.what << ": " << error->getText();
            error->release();
        }
    }
    // A null error slot is allowed.
    EXPECT_EQ(nullptr, createZeph("", 80, dir.path().c_str(), nullptr, -7, 0));
}

// The instrument collection exists before any update, is empty then, and is the same object
// afterwards, so a pointer taken early stays the one to use.
TEST(ZephClientTest, TheExampleArchiveListsItsInstrumentsByIndexAndName) {
    Ref<IZeph> client(createZeph("archive.example", 80, exampleArchive(), nullptr, -7, 0));
    ASSERT_NE(nullptr, client.get());
    IZephInstruments* instruments = client->getInstruments(nullptr);
    ASSERT_NE(nullptr, instruments);
    EXPECT_EQ(0, instruments->size()) << "nothing is read before an update";
    EXPECT_EQ(nullptr, instruments->find("EUR/USD"));

    ASSERT_EQ(RecordingCallback::COMPLETED, updateInstruments(client.get()));
    EXPECT_EQ(instruments, client->getInstruments(nullptr)) << "one collection for the client";
    ASSERT_EQ(3, instruments->size());

    struct Expected {
        const char* name;
        const char* currency;
        int precision;
        double point;
        int margin;
    };
    const Expected expected[] = {
        {"EUR/USD", "EUR", 5, 0.0001, 1000},
        {"USD/JPY", "USD", 3, 0.01, 1000},
        {"GBP/USD", "GBP", 5, 0.0001, 1500},
    };
    // Index order must match this table, and find by name answers the very object that get
    // answers.
    for (int i = 0; i < 3; ++i) {
        IZephInstrument* byIndex = instruments->get(i);
        ASSERT_NE(nullptr, byIndex) << i;
        EXPECT_STREQ(expected[i].name, byIndex->getName());
        EXPECT_EQ(byIndex, instruments->find(expected[i].name));
        EXPECT_STREQ(expected[i].currency, byIndex->getCurrency());
        EXPECT_EQ(INSTRUMENT_TYPE_CURRENCY_PAIR, byIndex->getType());
        EXPECT_EQ(expected[i].precision, byIndex->getPrecision());
        EXPECT_DOUBLE_EQ(expected[i].point, byIndex->getPointSize());
        EXPECT_EQ(expected[i].margin, byIndex->getMargin());
        EXPECT_EQ(1, byIndex->getContractMultiplier());
    }
    // Indexes outside 0 to size - 1 answer null.
    EXPECT_EQ(nullptr, instruments->get(-1));
    EXPECT_EQ(nullptr, instruments->get(3));
    // Names match exactly: without the slash no instrument is found, and a null name answers null.
    EXPECT_EQ(nullptr, instruments->find("EURUSD"));
    EXPECT_EQ(nullptr, instruments->find(nullptr));

    // Only the m1 timeframe is offered, and names outside its single index are null.
    IZephTimeframes* timeframes = client->getTimeframes();
    ASSERT_NE(nullptr, timeframes);
    ASSERT_EQ(1, timeframes->size());
    EXPECT_STREQ("m1", timeframes->getName(0));
    EXPECT_EQ(nullptr, timeframes->getName(1));
    EXPECT_EQ(nullptr, timeframes->getName(-1));
}

TEST(ZephClientTest, InstrumentsAreUpToDateUntilTheFileChanges) {
    ScratchArchive dir;
    dir.write("instruments.csv", "EUR/USD,EUR,1,5,0.0001,1000,1\n");
    Ref<IZeph> client(createZeph("archive.example", 80, dir.path().c_str(), nullptr, -7, 0));
    ASSERT_NE(nullptr, client.get());

    Ref<IZephError> error;
    // Before the first update the answer is false, but no error is set.
    EXPECT_FALSE(client->areInstrumentsUpdated(error.out()));
    EXPECT_EQ(nullptr, error.get()) << "never read is no error";

    ASSERT_EQ(RecordingCallback::COMPLETED, updateInstruments(client.get()));
    EXPECT_TRUE(client->areInstrumentsUpdated(error.out()));
    IZephInstrument* eur = client->getInstruments(nullptr)->find("EUR/USD");
    ASSERT_NE(nullptr, eur);

    // Rewritten with one more line: stale until the next update, which keeps
    // the unchanged instrument's object and adds the new one.
    dir.write("instruments.csv", "EUR/USD,EUR,1,5,0.0001,1000,1\nXAU/USD,USD,2,2,0.01,500,100\n");
    // Rewriting the file is enough to make the list stale, with no update in between.
    EXPECT_FALSE(client->areInstrumentsUpdated(error.out()));
    ASSERT_EQ(RecordingCallback::COMPLETED, updateInstruments(client.get()));
    EXPECT_TRUE(client->areInstrumentsUpdated(error.out()));
    IZephInstruments* instruments = client->getInstruments(nullptr);
    ASSERT_EQ(2, instruments->size());
    // The update keeps the same object for an instrument whose line did not change.
    EXPECT_EQ(eur, instruments->find("EUR/USD"));
    IZephInstrument* gold = instruments->find("XAU/USD");
    ASSERT_NE(nullptr, gold);
    // Type, currency and multiplier come from the third, second and seventh fields of the new
    // line.
    EXPECT_EQ(2, gold->getType());
    EXPECT_STREQ("USD", gold->getCurrency());
    EXPECT_EQ(100, gold->getContractMultiplier());

    // Removed: not up to date, and the caller hears why.
    dir.remove("instruments.csv");
    // With the file gone the answer is false and, unlike the never-read case, an error names the
    // missing file.
    EXPECT_FALSE(client->areInstrumentsUpdated(error.out()));
    ASSERT_NE(nullptr, error.get());
    EXPECT_NE(std::string::npos, std::string(error->getText()).find("instruments.csv is missing"))
        << error->getText();
    // The last good list stays readable.
    EXPECT_EQ(2, instruments->size());
}

}  // namespace
