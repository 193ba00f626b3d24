// The standard indicators compute over a source that grows and whose last
// element changes while its bar forms.

#include "EngineTestHost.h"
#include "EngineTestLoad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace orvane3 {
namespace {

using testing::TestHost;

// Each case is one indicator run over closes one minute apart, then a rewrite of the last close.
struct IndicatorCase {
    const char* id;
    int period;
    std::vector<double> closes;
    std::vector<double> expected;   // NaN: no value
    // The new close replaces the last one in place, as a bar that is still forming would. The size
    // stays the same.
    double lastRewrite;              // the last close changes to this...
    double expectedAfter;            // ...and the last value becomes this
};

class IndicatorTest : public ::testing::TestWithParam<IndicatorCase> {};

TEST_P(IndicatorTest, ComputesNewElementsAndTheChangingLastOne) {
    const IndicatorCase& c = GetParam();
    ObjRef<TestHost> host(new TestHost);
    // The manager is a raw pointer, released at the end only after the instance is gone.
    OrvaneManager* manager = OrvaneManager::createInstance(nullptr);
    testing::loadExamples(manager, host.get());
    ObjRef<IProfiles> all(manager->getIndicatorProfiles(nullptr));
    IProfile* profile = all->find(c.id);
    ASSERT_NE(profile, nullptr);
    ObjRef<IParameterSet> params(profile->createParameters());
    ASSERT_TRUE(params->find("Period")->setInt(c.period));
    ObjRef<MemoryStream> source(MemoryStream::create("EUR/USD", "m1", true, 5, 0.0001));
    IError* error = nullptr;
    ObjRef<IIndicatorInstance> ind(
        profile->as<IIndicatorProfile>()->createInstance(host.get(), source.get(), params.get(), &error));
    // The && short-circuits, so prepare is only called when an instance was created. error carries
    // the reason for either failure.
    ASSERT_TRUE(ind && ind->prepare(&error)) << (error ? error->text() : "");
    EXPECT_EQ(ind->source(), source.get());
    // The id text is the profile id with the period in parentheses, for example "SMA(3)".
    EXPECT_EQ(std::string(ind->idText()), std::string(c.id) + "(" + std::to_string(c.period) + ")");
    ASSERT_EQ(ind->outputCount(), 1);
    EXPECT_STREQ(ind->outputName(0), c.id);

    IPriceStream* out = ind->output(0);
    for (size_t i = 0; i < c.closes.size(); ++i) {
        // 1/1440 of a day is one minute, so dates run 45000, 45000+1m, and so on. update after
        // each add makes the indicator compute incrementally.
        source->add(45000 + i / 1440.0, c.closes[i]);
        ASSERT_TRUE(ind->update(&error));
    }
    ASSERT_EQ(out->size(), static_cast<int>(c.expected.size()));
    for (size_t i = 0; i < c.expected.size(); ++i) {
        // NaN never compares equal, so entries that have no value are checked with isnan.
        if (std::isnan(c.expected[i]))
            EXPECT_TRUE(std::isnan(out->close(i))) << i;
        else
            EXPECT_NEAR(out->close(i), c.expected[i], 1e-12) << i;
        EXPECT_EQ(out->date(i), source->date(i));
    }
    // With SMA 3, the closes 2, 3, 7 average to 4. With EMA 3, using weight 0.5, the result is
    // 2.25 + 0.5·(8 − 2.25) = 5.125. With MOMENTUM 2, the result is 2 − 2 = 0.
    source->set(source->size() - 1, c.lastRewrite);
    ASSERT_TRUE(ind->update(&error));
    EXPECT_EQ(out->size(), static_cast<int>(c.expected.size()));
    EXPECT_NEAR(out->close(out->size() - 1), c.expectedAfter, 1e-12);

    // A source cut back is computed again from its start.
    source->truncate(1);
    ASSERT_TRUE(ind->update(&error));
    EXPECT_EQ(out->size(), 1);
    // The instance is dropped while the manager still exists.
    ind.reset();
    manager->release();
}

const double kNaN = std::nan("");

// Worked values: SMA 3 over 1, 2, 3 gives 2. EMA starts at the first close and then takes half of
// each step, so 1 + 0.5·(2 − 1) = 1.5. MOMENTUM 2 is each close minus the close two back, so 4 − 1
// = 3.
INSTANTIATE_TEST_SUITE_P(
    Standard, IndicatorTest,
    ::testing::Values(IndicatorCase{"SMA", 3, {1, 2, 3, 4}, {kNaN, kNaN, 2, 3}, 7, 4},
                      IndicatorCase{"EMA", 3, {1, 2, 3, 4}, {1, 1.5, 2.25, 3.125}, 8, 5.125},
                      IndicatorCase{"MOMENTUM", 2, {1, 2, 4, 7}, {kNaN, kNaN, 3, 5}, 2, 0}),
    [](const ::testing::TestParamInfo<IndicatorCase>& i) { return std::string(i.param.id); });

}  // namespace
}  // namespace orvane3

namespace orvane3 {
namespace {

// A tick source that keeps 5 ticks drops its oldest as new ones come: the
// output drops as many and stays aligned with it.
TEST(ScriptIndicator, FollowsABoundedSourceThatDropsItsOldestElements) {
    ObjRef<testing::TestHost> host(new testing::TestHost);
    OrvaneManager* manager = OrvaneManager::createInstance(nullptr);
    testing::loadExamples(manager, host.get());
    ObjRef<IProfiles> all(manager->getIndicatorProfiles(nullptr));
    ObjRef<IParameterSet> params(all->find("SMA")->createParameters());
    params->find("Period")->setInt(2);
    // The tick storage keeps at most 5 ticks, so from the sixth tick on each add drops the oldest.
    ObjRef<TickPriceStorage> ticks(new TickPriceStorage("t", "EUR/USD", 5, 5, 0.0001, true, true, 0, 5, 0));
    ObjRef<IPriceStream> bid(ticks->getBidPrices());
    IError* error = nullptr;
    ObjRef<IIndicatorInstance> sma(
        all->find("SMA")->as<IIndicatorProfile>()->createInstance(host.get(), bid.get(), params.get(), &error));
    ASSERT_TRUE(sma && sma->prepare(&error));
    IPriceStream* out = sma->output(0);
    for (int i = 1; i <= 12; ++i) {
        // Ticks come one second apart with bid i.
        ticks->addTick(45000 + i / 86400.0, i, i + 0.5, 1);
        ASSERT_TRUE(sma->update(&error));
        // Once the source is full, the output must shrink with it and keep its first date aligned.
        ASSERT_EQ(out->size(), bid->size()) << i;
        EXPECT_EQ(out->date(0), bid->date(0)) << i;
        if (i >= 2) {
            // SMA 2 of bids i−1 and i is i−0.5. For example, 11 and 12 average to 11.5.
            EXPECT_DOUBLE_EQ(out->close(out->size() - 1), i - 0.5) << i;
        }
    }
    // k starts at 1 because the predecessor of element 0 has already been dropped from the source.
    for (int k = 1; k < 5; ++k) EXPECT_DOUBLE_EQ(out->close(k), (bid->close(k) + bid->close(k - 1)) / 2);
    sma.reset();
    manager->release();
}

}  // namespace
}  // namespace orvane3
