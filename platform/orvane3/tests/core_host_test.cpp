// The operations BaseHostImpl supplies to every host.

#include "EngineTestHost.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane3 {
namespace {

using testing::TestHost;

// The offers table holds one row of name/value pairs. The price getters answer Ask or Bid from the
// row whose Instrument matches. An instrument with no row fails with "instrument_not_found". When
// the table itself is gone, the host's own error passes through unchanged, stage included.
TEST(CoreHost, PricesComeFromTheOffersTable) {
    ObjRef<TestHost> host(new TestHost);
    host->tables["offers"] = {{{"Instrument", ParameterValue::ofString("EUR/USD")},
                               {"Bid", ParameterValue::ofDouble(1.1)},
                               {"Ask", ParameterValue::ofDouble(1.2)}}};
    double price = 0;
    IError* error = nullptr;
    EXPECT_TRUE(host->getAskPrice(nullptr, "EUR/USD", price, &error));
    EXPECT_DOUBLE_EQ(price, 1.2);
    EXPECT_TRUE(host->getBidPrice(nullptr, "EUR/USD", price, &error));
    EXPECT_DOUBLE_EQ(price, 1.1);
    EXPECT_EQ(error, nullptr);

    EXPECT_FALSE(host->getAskPrice(nullptr, "USD/JPY", price, &error));
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error->message(0), "instrument_not_found");
    // The slot is released and set back to null so the next failing call fills an empty slot
    // rather than one already holding an error.
    error->release();
    error = nullptr;

    host->tables.clear();  // the host's own reason is handed on
    EXPECT_FALSE(host->getBidPrice(nullptr, "EUR/USD", price, &error));
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error->message(0), "table_not_found");
    EXPECT_EQ(error->stage(), STAGE_HOST);
    error->release();
}

// Four H1 bars lie at 45000 + i/24, so the last bar is at 45000 + 3/24. A date before the first
// bar gives -1. A date between bars gives the bar at or before it, so 1.5/24 gives 1. A date after
// the last bar gives the last index, 3. A null stream also gives -1.
TEST(CoreHost, PositionsAndDatesOfAStream) {
    ObjRef<TestHost> host(new TestHost);
    ObjRef<MemoryStream> s(MemoryStream::create("EUR/USD", "H1", true, 5, 0.0001));
    for (int i = 0; i < 4; ++i) s->add(45000 + i / 24.0, 1.0);
    struct Case {
        double date;
        int position;
    } cases[] = {{44999.0, -1}, {45000.0, 0}, {45000 + 1.5 / 24, 1}, {45000 + 3 / 24.0, 3}, {45001.0, 3}};
    for (const Case& c : cases) EXPECT_EQ(host->calculatePositionOfDate(s.get(), c.date), c.position) << c.date;
    EXPECT_DOUBLE_EQ(host->calculateDate(s.get(), 2), 45000 + 2 / 24.0);
    // Position 6 lies past the four stored bars, so the date is stepped on by one hour per
    // position from the stream's H1 period.
    EXPECT_NEAR(host->calculateDate(s.get(), 6), 45000 + 6 / 24.0, 1e-9);  // past the end: H1 steps
    EXPECT_EQ(host->calculatePositionOfDate(nullptr, 1.0), -1);
}

// tracef formats printf-style and stores the text in traces. prompt is refused: the answer is set
// to null and the error names the reason. The remaining calls give fixed plain answers.
TEST(CoreHost, TracefFormatsAndTheRestAnswerPlainly) {
    ObjRef<TestHost> host(new TestHost);
    host->tracef(nullptr, "%s at %.2f (%d)", "EUR/USD", 1.23456, 7);
    ASSERT_EQ(host->traces.size(), 1u);
    EXPECT_EQ(host->traces[0], "EUR/USD at 1.23 (7)");
    ParameterValue answer = ParameterValue::ofInt(1);
    IError* error = nullptr;
    EXPECT_FALSE(host->prompt(nullptr, "sure?", answer, &error));
    EXPECT_TRUE(answer.isNull());
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error->message(0), "prompt_not_supported");
    error->release();
    EXPECT_EQ(host->findMember("anything"), -1);
    EXPECT_EQ(host->getIndicatorOwner(nullptr), nullptr);
    EXPECT_TRUE(host->deleteFont(host->createFont("Verdana", 8, 0)));
}

}  // namespace
}  // namespace orvane3
