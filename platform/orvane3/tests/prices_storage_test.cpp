// Tick and bar storages through their streams: which tick opens a bar, what
// it carries, the open-price modes, refused ticks, loaded bars kept in date
// order, insertBarFirst as the broker history uses it, and stream lifetime.
#include <gtest/gtest.h>

#include <vector>

#include "orvane3/BarPriceStorage.h"
#include "orvane3/DateUtil.h"
#include "TimeTestUtil.h"
#include "orvane3/IntegrationPriceSource.h"
#include "orvane3/PriceStream.h"
#include "orvane3/TickPriceStorage.h"

using namespace orvane3;

namespace {

using orvane3::testing::at;

// A live bar storage as the host makes one, with the mode and size given.
BarPriceStorage* liveBars(const char* barSize, int openMode, int maxSize = 1000000,
                          int volumeMode = 0) {
    return new BarPriceStorage("EUR/USD-m1", "EUR/USD", barSize, openMode, 17, 0, 5, 5, 0.0001,
                               true, true, 0, maxSize, volumeMode);
}

struct Tick {
    double date, bid, ask, volume;
};

struct Bar {
    double date, bo, bh, bl, bc, ao, ah, al, ac, volume;
};

void expectBars(BarPriceStorage* s, const std::vector<Bar>& bars, const char* what) {
    ObjRef<IPriceStream> bid(s->getBidPrices());
    ObjRef<IPriceStream> ask(s->getAskPrices());
    ASSERT_EQ(static_cast<int>(bars.size()), bid->size()) << what;
    ASSERT_EQ(static_cast<int>(bars.size()), s->size()) << what;
    for (size_t i = 0; i < bars.size(); ++i) {
        int k = static_cast<int>(i);
        const Bar& b = bars[i];
        EXPECT_DOUBLE_EQ(b.date, bid->date(k)) << what << " bar " << i;
        EXPECT_DOUBLE_EQ(b.date, s->date(k)) << what << " bar " << i;
        EXPECT_DOUBLE_EQ(b.date, ask->date(k)) << what << " bar " << i;
        EXPECT_DOUBLE_EQ(b.bo, bid->open(k)) << what << " bar " << i;
        EXPECT_DOUBLE_EQ(b.bh, bid->high(k)) << what << " bar " << i;
        EXPECT_DOUBLE_EQ(b.bl, bid->low(k)) << what << " bar " << i;
        EXPECT_DOUBLE_EQ(b.bc, bid->close(k)) << what << " bar " << i;
        EXPECT_DOUBLE_EQ(b.ao, ask->open(k)) << what << " bar " << i;
        EXPECT_DOUBLE_EQ(b.ah, ask->high(k)) << what << " bar " << i;
        EXPECT_DOUBLE_EQ(b.al, ask->low(k)) << what << " bar " << i;
        EXPECT_DOUBLE_EQ(b.ac, ask->close(k)) << what << " bar " << i;
        EXPECT_DOUBLE_EQ(b.volume, bid->volume(k)) << what << " bar " << i;
        EXPECT_DOUBLE_EQ(b.volume, ask->volume(k)) << what << " bar " << i;
    }
}

const double T0 = at(2026, 3, 4, 10, 0);
const double SEC = 1.0 / 86400;

const std::vector<Tick> kTicks = {
    {T0 + 5 * SEC, 1.1000, 1.1002, 1},
    {T0 + 30 * SEC, 1.1010, 1.1013, 2},
    {T0 + 59.999 * SEC, 1.0990, 1.0991, 3},   // last millisecond of the first minute
    {T0 + 60 * SEC, 1.1005, 1.1007, 4},       // opens the second minute
    {T0 + 200 * SEC, 1.1001, 1.1004, 5},      // skips a minute: a gap, no empty bar
};

// Mode 0 opens a bar at its first tick; mode 1 at the close of the bar
// before it (the first bar at its first tick), its high and low including
// that open.
TEST(BarStorageTicks, OpenPriceModes) {
    const struct {
        int mode;
        std::vector<Bar> bars;
    } cases[] = {
        {0,
         {{T0, 1.1000, 1.1010, 1.0990, 1.0990, 1.1002, 1.1013, 1.0991, 1.0991, 6},
          {T0 + 60 * SEC, 1.1005, 1.1005, 1.1005, 1.1005, 1.1007, 1.1007, 1.1007, 1.1007, 4},
          {T0 + 180 * SEC, 1.1001, 1.1001, 1.1001, 1.1001, 1.1004, 1.1004, 1.1004, 1.1004, 5}}},
        {1,
         {{T0, 1.1000, 1.1010, 1.0990, 1.0990, 1.1002, 1.1013, 1.0991, 1.0991, 6},
          {T0 + 60 * SEC, 1.0990, 1.1005, 1.0990, 1.1005, 1.0991, 1.1007, 1.0991, 1.1007, 4},
          {T0 + 180 * SEC, 1.1005, 1.1005, 1.1001, 1.1001, 1.1007, 1.1007, 1.1004, 1.1004, 5}}},
    };
    for (const auto& c : cases) {
        ObjRef<BarPriceStorage> s(liveBars("m1", c.mode));
        for (const Tick& t : kTicks) EXPECT_TRUE(s->addTick(t.date, t.bid, t.ask, t.volume));
        expectBars(s.get(), c.bars, c.mode == 0 ? "mode 0" : "mode 1");
    }
}

TEST(BarStorageTicks, DailyBarsStartAtTheTradingDay) {
    ObjRef<BarPriceStorage> s(liveBars("D1", 0));
    EXPECT_TRUE(s->addTick(at(2026, 3, 4, 16, 59, 59), 1.1, 1.2, 1));
    EXPECT_TRUE(s->addTick(at(2026, 3, 4, 17, 0, 0), 1.3, 1.4, 1));
    EXPECT_TRUE(s->addTick(at(2026, 3, 5, 9, 0, 0), 1.0, 1.1, 1));
    ObjRef<IPriceStream> bid(s->getBidPrices());
    ASSERT_EQ(2, bid->size());
    EXPECT_DOUBLE_EQ(at(2026, 3, 3, 17), bid->date(0));
    EXPECT_DOUBLE_EQ(at(2026, 3, 4, 17), bid->date(1));
    EXPECT_DOUBLE_EQ(1.3, bid->open(1));
    EXPECT_DOUBLE_EQ(1.0, bid->low(1));
    EXPECT_DOUBLE_EQ(1.0, bid->close(1));
}

TEST(BarStorageTicks, RefusedTicksChangeNothing) {
    struct Case {
        const char* what;
        BarPriceStorage* storage;
        Tick tick;
    };
    const double later = T0 + 600 * SEC;
    Case cases[] = {
        {"an earlier candle than the newest bar", liveBars("m1", 0), {T0 + 30 * SEC, 1.2, 1.3, 1}},
        {"a zero bid", liveBars("m1", 0), {later, 0.0, 1.3, 1}},
        {"a negative ask", liveBars("m1", 0), {later, 1.2, -1, 1}},
        {"no date", liveBars("m1", 0), {0.0, 1.2, 1.3, 1}},
        {"a storage of loaded history only",
         new BarPriceStorage("h", "EUR/USD", "m1", 0, -7, 0, 5, 5, 0.0001, true, false, 0, 10000, 0),
         {later, 1.2, 1.3, 1}},
        {"an unknown bar size",
         new BarPriceStorage("h", "EUR/USD", "m7", 0, -7, 0, 5, 5, 0.0001, true, true, 0, 10000, 0),
         {later, 1.2, 1.3, 1}},
        {"a tick later than the late limit allows",
         new BarPriceStorage("h", "EUR/USD", "H1", 0, -7, 0, 5, 5, 0.0001, true, true, 30, 10000, 0),
         {T0 + 120 * SEC - 31 * SEC, 1.2, 1.3, 1}},
    };
    for (Case& c : cases) {
        ObjRef<BarPriceStorage> s(c.storage);
        // one bar at T0+120s (the late-limit case sees its newest tick there)
        ASSERT_TRUE(s->addTick(T0 + 120 * SEC, 1.1, 1.2, 7) ||
                    s->addBar(T0 + 120 * SEC, 1.1, 1.1, 1.1, 1.1, 1.2, 1.2, 1.2, 1.2, 7))
            << c.what;
        int before = s->size();
        ObjRef<IPriceStream> bid(s->getBidPrices());
        double close = before ? bid->close(before - 1) : 0;
        EXPECT_FALSE(s->addTick(c.tick.date, c.tick.bid, c.tick.ask, c.tick.volume)) << c.what;
        EXPECT_EQ(before, s->size()) << c.what;
        EXPECT_DOUBLE_EQ(close, before ? bid->close(before - 1) : 0) << c.what;
    }
}

TEST(BarStorageTicks, AcceptedWithoutZeroCheckAndCountingTicks) {
    // skip-zero off accepts a zero ask; volume mode 1 counts ticks
    ObjRef<BarPriceStorage> s(new BarPriceStorage("x", "EUR/USD", "m1", 0, 17, 0, 5, 5, 0.0001,
                                                  false, true, 0, 0, 1));
    EXPECT_TRUE(s->addTick(T0, 1.1, 0.0, 250));
    EXPECT_TRUE(s->addTick(T0 + SEC, 1.1, 1.2, 250));
    ObjRef<IPriceStream> ask(s->getAskPrices());
    ASSERT_EQ(1, ask->size());
    EXPECT_DOUBLE_EQ(0.0, ask->low(0));
    EXPECT_DOUBLE_EQ(2.0, ask->volume(0));
}

TEST(BarStorageTicks, MaximumSizeDropsTheOldestBar) {
    ObjRef<BarPriceStorage> s(liveBars("m1", 0, 2));
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(s->addTick(T0 + i * 60 * SEC, 1 + i, 2 + i, 1));
    ObjRef<IPriceStream> bid(s->getBidPrices());
    ASSERT_EQ(2, bid->size());
    EXPECT_DOUBLE_EQ(T0 + 120 * SEC, bid->date(0));
    EXPECT_DOUBLE_EQ(4.0, bid->close(1));
}

// Loaded bars (the host's copy) may arrive older than those held; they must
// end up in date order, and a bar repeated at the same date replaces the old.
TEST(BarStorageBars, AddBarKeepsDateOrder) {
    ObjRef<BarPriceStorage> s(new BarPriceStorage("EUR/USD-H1", "EUR/USD", "H1", 0, -7, 0, 5, 5,
                                                  0.0001, true, true, 0, 10000, 0));
    const double h = 1.0 / 24;
    const double base = at(2026, 3, 4);
    const double order[] = {10, 11, 12, 5, 6, 11, 8, 1};   // hours, older ones late, 11 twice
    for (double hour : order)
        EXPECT_TRUE(s->addBar(base + hour * h, hour, hour + 1, hour - 1, hour + 0.5, hour + 0.1,
                              hour + 1.1, hour - 0.9, hour + 0.6, hour * 10));
    EXPECT_FALSE(s->addBar(0.0, 1, 1, 1, 1, 1, 1, 1, 1, 1));
    ObjRef<IPriceStream> bid(s->getBidPrices());
    const double expected[] = {1, 5, 6, 8, 10, 11, 12};
    ASSERT_EQ(7, bid->size());
    for (int i = 0; i < 7; ++i) {
        EXPECT_DOUBLE_EQ(base + expected[i] * h, bid->date(i)) << i;
        EXPECT_DOUBLE_EQ(expected[i], bid->open(i)) << i;
    }
    // a tick after the loaded bars continues the newest bar when in its hour
    EXPECT_TRUE(s->addTick(base + 12.5 * h, 20, 21, 1));
    EXPECT_EQ(7, bid->size());
    EXPECT_DOUBLE_EQ(20, bid->close(6));
    EXPECT_DOUBLE_EQ(20, bid->high(6));
}

TEST(BarStorageBars, InsertBarFirstAsBrokerPagesArrive) {
    ObjRef<BarPriceStorage> s(new BarPriceStorage("EUR/USD", "EUR/USD", "m1", 0, -7, 0, 5, 5,
                                                  0.0001, true, true, 0, 4, 0));
    const double m = 60 * SEC;
    // newest first, as a page is walked from its end
    for (int i = 9; i >= 7; --i) EXPECT_TRUE(s->insertBarFirst(T0 + i * m, i, i, i, i, i, i, i, i, 1));
    // a bar that is not older still goes to its place, not in front
    EXPECT_TRUE(s->insertBarFirst(T0 + 8.5 * m, 85, 85, 85, 85, 85, 85, 85, 85, 1));
    EXPECT_FALSE(s->insertBarFirst(T0 + 6 * m, 6, 6, 6, 6, 6, 6, 6, 6, 1));   // full (4)
    EXPECT_FALSE(s->insertBarFirst(0.0, 6, 6, 6, 6, 6, 6, 6, 6, 1));
    ObjRef<IPriceStream> ask(s->getAskPrices());
    ASSERT_EQ(4, ask->size());
    const double dates[] = {7, 8, 8.5, 9};
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(T0 + dates[i] * m, ask->date(i)) << i;
    EXPECT_DOUBLE_EQ(85, ask->close(2));
}

TEST(PriceStreams, DescribeTheirStorageAndOutliveIt) {
    auto* storage = new BarPriceStorage("EUR/USD-H1", "EUR/USD", "H1", 1, 17, 0, 5, 4, 0.0001,
                                        true, true, 0, 1000000, 0);
    IPriceStream* bid = storage->getBidPrices();
    IPriceStream* again = storage->getBidPrices();
    IPriceStream* ask = storage->getAskPrices();
    EXPECT_EQ(bid, again);
    EXPECT_NE(bid, ask);
    again->release();
    EXPECT_STREQ("EUR/USD", bid->instrument());
    EXPECT_STREQ("H1", bid->barSize());
    EXPECT_TRUE(bid->isBid());
    EXPECT_FALSE(ask->isBid());
    EXPECT_FALSE(bid->isTick());
    EXPECT_EQ(5, bid->precision());
    EXPECT_EQ(4, bid->displayPrecision());
    EXPECT_DOUBLE_EQ(0.0001, bid->pipSize());
    EXPECT_TRUE(bid->is(IPriceStream::IID));
    EXPECT_TRUE(bid->is(IObject::IID));
    EXPECT_FALSE(bid->is(IWritableStream::IID));
    EXPECT_TRUE(storage->is(IPriceStorage::IID));
    ASSERT_TRUE(storage->addTick(T0, 1.5, 1.6, 3));
    EXPECT_EQ(0.0, bid->close(5));   // outside the range
    EXPECT_EQ(0.0, bid->date(-1));
    storage->release();
    // the streams keep the bars after the storage is gone
    ASSERT_EQ(1, bid->size());
    EXPECT_DOUBLE_EQ(1.5, bid->close(0));
    EXPECT_DOUBLE_EQ(1.6, ask->close(0));
    bid->release();
    ask->release();
}

TEST(TickStorage, KeepsTicksInDateOrder) {
    ObjRef<TickPriceStorage> s(new TickPriceStorage("EUR/USD", "EUR/USD", 5, 5, 0.0001, true,
                                                    true, 0, 3, 0));
    EXPECT_TRUE(s->addTick(T0 + 2 * SEC, 1.2, 1.3, 1));
    EXPECT_TRUE(s->addTick(T0 + 4 * SEC, 1.4, 1.5, 1));
    EXPECT_TRUE(s->addTick(T0 + 2 * SEC, 1.25, 1.35, 1));   // same date: after the first
    EXPECT_FALSE(s->addTick(T0 + 5 * SEC, 0, 1.35, 1));     // missing bid
    EXPECT_TRUE(s->addTick(T0 + 1 * SEC, 1.1, 1.2, 1));     // late: to its place, then the
                                                            // oldest goes (maximum 3)
    ObjRef<IPriceStream> bid(s->getBidPrices());
    ObjRef<IPriceStream> ask(s->getAskPrices());
    EXPECT_TRUE(bid->isTick());
    EXPECT_STREQ("t1", bid->barSize());
    ASSERT_EQ(3, bid->size());
    EXPECT_DOUBLE_EQ(1.2, bid->close(0));
    EXPECT_DOUBLE_EQ(1.25, bid->open(1));
    EXPECT_DOUBLE_EQ(1.4, bid->high(2));
    EXPECT_DOUBLE_EQ(1.5, ask->low(2));
    EXPECT_DOUBLE_EQ(T0 + 4 * SEC, s->date(2));

    // the rules of the further arguments: history only, late limit, volume mode
    ObjRef<TickPriceStorage> history(new TickPriceStorage("h", "EUR/USD", 5, 5, 0.0001, true,
                                                          false, 0, 0, 0));
    EXPECT_FALSE(history->addTick(T0, 1.2, 1.3, 1));
    ObjRef<TickPriceStorage> late(new TickPriceStorage("l", "EUR/USD", 5, 5, 0.0001, false,
                                                       true, 30, 0, 1));
    EXPECT_TRUE(late->addTick(T0 + 60 * SEC, 0, 1.3, 5));   // zero prices allowed here
    EXPECT_FALSE(late->addTick(T0 + 29 * SEC, 1.2, 1.3, 5));
    EXPECT_TRUE(late->addTick(T0 + 31 * SEC, 1.2, 1.3, 5));
    ObjRef<IPriceStream> counted(late->getBidPrices());
    ASSERT_EQ(2, counted->size());
    EXPECT_DOUBLE_EQ(1, counted->volume(0));   // every tick counts 1
}

TEST(MemoryStreams, AreWrittenAndRewritten) {
    ObjRef<MemoryStream> s(new MemoryStream("EUR/USD", "m1", true, 5, 0.0001));
    s->add(T0, 1.5);
    s->addBar(T0 + SEC, 1, 2, 0.5, 1.5, 10);
    EXPECT_TRUE(s->set(0, 1.7));
    EXPECT_FALSE(s->set(2, 1.7));
    EXPECT_TRUE(s->setBar(1, 3, 4, 2, 3.5, 11));
    ASSERT_EQ(2, s->size());
    EXPECT_DOUBLE_EQ(1.7, s->high(0));
    EXPECT_DOUBLE_EQ(T0 + SEC, s->date(1));
    EXPECT_DOUBLE_EQ(2, s->low(1));
    EXPECT_DOUBLE_EQ(11, s->volume(1));
    EXPECT_TRUE(s->is(IWritableStream::IID));
    s->truncate(1);
    EXPECT_EQ(1, s->size());
    EXPECT_EQ(0.0, s->close(1));

    for (int i = 1; i < 4; ++i) s->add(T0 + i * SEC, i);
    EXPECT_EQ(2, s->lowerBound(T0 + 1.5 * SEC));
    EXPECT_EQ(4, s->lowerBound(T0 + 9 * SEC));
    s->dropFront(2);
    ASSERT_EQ(2, s->size());
    EXPECT_DOUBLE_EQ(T0 + 2 * SEC, s->date(0));
    s->dropFront(5);
    EXPECT_EQ(0, s->size());
}

// The integration kit's archive store as the archive history loader makes
// one: instrument, 0, period, precision, point size, maximum bars, mode 0.
TEST(IntegrationPriceSource, HoldsArchiveBarsInDateOrderUpToItsMaximum) {
    const double HOUR = 1.0 / 24;
    ObjRef<IntegrationTools::PriceSource> ps(
        new IntegrationTools::PriceSource("EUR/USD", 0, "H1", 5, 0.0001, 3, 0));
    ASSERT_TRUE(ps->isValid());
    EXPECT_EQ(0, ps->count());
    ObjRef<IPriceStream> bid(ps->getBidPrices());
    ObjRef<IPriceStream> ask(ps->getAskPrices());
    EXPECT_STREQ("EUR/USD", bid->instrument());
    EXPECT_STREQ("H1", ask->barSize());
    EXPECT_TRUE(bid->isBid());
    EXPECT_FALSE(ask->isBid());
    EXPECT_EQ(5, bid->precision());
    EXPECT_DOUBLE_EQ(0.0001, ask->pipSize());

    // an archive page arrives newest first; a bar repeated replaces its twin
    for (int h : {3, 1, 2, 2})
        EXPECT_TRUE(ps->addBar(T0 + h * HOUR, h, h + 0.5, h - 0.5, h + 0.1, h + 10, h + 10.5,
                               h + 9.5, h + 10.1, 100 + h));
    EXPECT_FALSE(ps->addBar(0.5, 1, 1, 1, 1, 1, 1, 1, 1, 1));
    ASSERT_EQ(3, ps->count());
    ASSERT_EQ(3, bid->size());
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(T0 + (i + 1) * HOUR, bid->date(i)) << i;
        EXPECT_DOUBLE_EQ(i + 1, bid->open(i)) << i;
        EXPECT_DOUBLE_EQ(i + 11.1, ask->close(i)) << i;
        EXPECT_DOUBLE_EQ(101 + i, ask->volume(i)) << i;
    }
    // one more than the maximum drops the oldest
    EXPECT_TRUE(ps->addBar(T0 + 4 * HOUR, 4, 4, 4, 4, 14, 14, 14, 14, 104));
    ASSERT_EQ(3, ps->count());
    EXPECT_DOUBLE_EQ(T0 + 2 * HOUR, bid->date(0));
    // loaded history only: a live tick is refused
    EXPECT_FALSE(ps->storage()->addTick(T0 + 5 * HOUR, 1.1, 1.2, 1));
    EXPECT_EQ(3, ps->count());
    // the streams outlive the source
    ps.reset();
    EXPECT_EQ(3, bid->size());
    EXPECT_DOUBLE_EQ(14.0, ask->open(2));
}

TEST(IntegrationPriceSource, AnUnknownPeriodAcceptsNoBar) {
    ObjRef<IntegrationTools::PriceSource> ps(
        new IntegrationTools::PriceSource("EUR/USD", 7, "X9", 5, 0.0001, 0, 0));
    EXPECT_FALSE(ps->isValid());
    EXPECT_EQ(7, ps->instrumentId());
    EXPECT_FALSE(ps->addBar(T0, 1, 1, 1, 1, 1, 1, 1, 1, 1));
    EXPECT_EQ(0, ps->count());
}

}  // namespace
