// The example strategies and probe scripts driven through the engine's API,
// in Lua and in JavaScript.

#include "EngineTestHost.h"
#include "EngineTestLoad.h"

#include "orvane3/OrvaneManager.h"
#include "orvane3/Profiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace orvane3 {
namespace {

using testing::TestHost;
using testing::TickFeed;

// True when the vector holds s exactly. The trace checks use it when other lines may come before
// or after.
bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// Gives an empty string for a null error, so it can be streamed into assertion messages
// unconditionally.
std::string errorText(IError* e) { return e ? e->text() : ""; }

// Each test gets a fresh host and manager with the example scripts loaded. The parameter is used
// only by CrossTest, which derives from this fixture.
class ExamplesTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        host_.reset(new TestHost);
        // OfferID 1 and AccountID ACC-7 reappear as the OfferID and AcctID fields of the orders
        // the cross strategies place.
        host_->tables["offers"] = {{{"Instrument", ParameterValue::ofString("EUR/USD")},
                                    {"OfferID", ParameterValue::ofString("1")}}};
        host_->tables["accounts"] = {{{"AccountID", ParameterValue::ofString("ACC-7")}}};
        manager_ = OrvaneManager::createInstance(nullptr);
        testing::loadExamples(manager_, host_.get());
    }
    void TearDown() override { manager_->release(); }

    // Returns nullptr when no strategy has that id.
    IStrategyProfile* strategy(const char* id) {
        ObjRef<IProfiles> all(manager_->getStrategyProfiles(nullptr));
        IProfile* p = all->find(id);
        return p ? p->as<IStrategyProfile>() : nullptr;
    }

    ObjRef<TestHost> host_;
    OrvaneManager* manager_ = nullptr;
};

TEST_F(ExamplesTest, LoadsEveryExampleWithItsDeclaredParameters) {
    ObjRef<IProfiles> indicators(manager_->getIndicatorProfiles(nullptr));
    ObjRef<IProfiles> strategies(manager_->getStrategyProfiles(nullptr));
    // The example indicators and strategies, each of which must be registered.
    for (const char* id : {"SMA", "EMA", "MOMENTUM"}) EXPECT_NE(indicators->find(id), nullptr) << id;
    for (const char* id : {"MA_CROSS", "MA_CROSS_JS", "TREND_FILTER", "HEARTBEAT", "PRICE_ALERT"})
        EXPECT_NE(strategies->find(id), nullptr) << id;
    // Identifiers are found whatever their case.
    EXPECT_EQ(strategies->find("ma_cross"), strategies->find("MA_CROSS"));

    // Lua example, expected in the "main" domain.
    IProfile* cross = strategies->find("MA_CROSS");
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(cross->language(), LANGUAGE_LUA);
    EXPECT_STREQ(cross->domain()->name(), "main");
    ObjRef<IParameterSet> params(cross->createParameters());
    // Parameters are expected in declaration order with these types, so index i must match
    // expected[i].
    struct Expect {
        const char* id;
        int type;
    } expected[] = {{"Fast", PT_INT}, {"Slow", PT_INT}, {"Quantity", PT_INT},
                    {"Account", PT_STRING}, {"AllowTrade", PT_BOOL}};
    ASSERT_EQ(params->count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(params->get(i)->id(), expected[i].id);
        EXPECT_EQ(params->get(i)->type(), expected[i].type);
    }
    // Lookup by a lower-case id finds "Fast", whose declared default is 5.
    EXPECT_EQ(params->find("fast")->value().getInt(), 5);

    ObjRef<IParameterSet> trend(strategies->find("TREND_FILTER")->createParameters());
    // An indicator parameter defaulting to EMA, and an alternatives parameter with three choices.
    EXPECT_EQ(trend->find("Trend")->flags(), PF_INDICATOR);
    EXPECT_STREQ(trend->find("Trend")->value().getString(), "EMA");
    EXPECT_EQ(trend->find("Mode")->flags(), PF_ALTERNATIVES);
    EXPECT_EQ(trend->find("Mode")->alternativeCount(), 3);
}

TEST_F(ExamplesTest, ParametersRefuseValuesOutsideTheirDeclaration) {
    ObjRef<IParameterSet> params(strategy("MA_CROSS")->createParameters());
    IParameter* fast = params->find("Fast");
    // 7 is within Fast's declared range.
    EXPECT_TRUE(fast->setInt(7));
    EXPECT_FALSE(fast->setInt(0));      // below min
    EXPECT_FALSE(fast->setString("7"));  // wrong type
    // The two refused calls left the earlier 7 in place.
    EXPECT_EQ(fast->value().getInt(), 7);
    IError* error = nullptr;
    // Unlike the boolean setters, setValue reports why it refused: the error text contains "out of
    // range".
    EXPECT_FALSE(fast->setValue(ParameterValue::ofInt(5000), &error));
    ASSERT_NE(error, nullptr);
    EXPECT_NE(std::string(error->text()).find("out of range"), std::string::npos);
    error->release();

    ObjRef<IParameterSet> trend(strategy("TREND_FILTER")->createParameters());
    // "sideways" is not one of Mode's alternatives; "up" is.
    EXPECT_FALSE(trend->find("Mode")->setString("sideways"));
    EXPECT_TRUE(trend->find("Mode")->setString("up"));
    EXPECT_FALSE(trend->find("Quantity")->setIndicatorParameters(nullptr));  // not an indicator
}

// Ticks that make the fast average cross the slow one upwards, then down.
void feedCross(TickFeed& feed, std::vector<IStrategyInstance*> instances, IError** error) {
    auto step = [&](double price) {
        feed.add(price);
        // An ASSERT inside the lambda returns only from the lambda, so the ticks after a failed
        // update are still fed.
        for (IStrategyInstance* s : instances) ASSERT_TRUE(s->update(error)) << errorText(*error);
    };
    for (int i = 0; i < 6; ++i) step(1.1000);
    for (int i = 0; i < 3; ++i) step(1.1010 + i * 0.0010);  // up
    for (int i = 0; i < 6; ++i) step(1.0950 - i * 0.0010);  // down
}

// Takes the fixture's const char* parameter as the strategy id, one Lua and one JavaScript
// version.
class CrossTest : public ExamplesTest {};

TEST_P(CrossTest, TradesTheCrossesThroughTheTerminal) {
    IStrategyProfile* profile = strategy(GetParam());
    ASSERT_NE(profile, nullptr);
    ObjRef<IParameterSet> params(profile->createParameters());
    // Fast 2 and Slow 4 make feedCross produce exactly one cross each way. Quantity 3000 shows up
    // in the buy order.
    ASSERT_TRUE(params->find("Fast")->setInt(2));
    ASSERT_TRUE(params->find("Slow")->setInt(4));
    ASSERT_TRUE(params->find("Quantity")->setInt(3000));
    TickFeed feed;
    IError* error = nullptr;
    ObjRef<IStrategyInstance> inst(
        profile->createInstance(host_.get(), feed.bid.get(), feed.ask.get(), params.get(), &error));
    ASSERT_TRUE(inst) << errorText(error);
    ASSERT_TRUE(inst->prepare(&error)) << errorText(error);
    feedCross(feed, {inst.get()}, &error);

    const auto& orders = host_->terminal->orders;
    // One order per cross: a buy on the upward cross, a sell on the downward one.
    ASSERT_EQ(orders.size(), 2u);
    const std::string id = GetParam();
    // The full field list of the buy. CustomID carries the strategy's id, so it differs between
    // the two parameter values.
    std::vector<std::string> buy = {"AcctID=ACC-7", "BuySell=B", "Command=CreateOrder", "CustomID=" + id,
                                    "OfferID=1", "OrderType=OM", "Quantity=3000"};
    EXPECT_EQ(orders[0].fields, buy);
    EXPECT_TRUE(contains(orders[1].fields, "BuySell=S"));
    // Each order gets its own cookie. The completions below are routed by it.
    EXPECT_NE(orders[0].cookie, orders[1].cookie);
    EXPECT_EQ(host_->terminal->lastInstance, inst.get());

    const auto& alerts = host_->terminal->alerts;
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].instrument, "EUR/USD");
    EXPECT_EQ(alerts[0].text.find("fast average crossed above the slow one at "), 0u) << alerts[0].text;
    EXPECT_EQ(alerts[1].text.find("fast average crossed below"), 0u);

    // The completions reach the order's callback: success traces, failure alerts.
    EXPECT_EQ(inst->onAsyncOperationFinished(orders[0].cookie, &error, "BS", 1, "ORD-1"), ASYNC_DONE);
    EXPECT_TRUE(contains(host_->traces, "order filled: ORD-1"));
    EXPECT_EQ(inst->onAsyncOperationFinished(orders[1].cookie, &error, "BS", 0, "no margin"), ASYNC_DONE);
    EXPECT_EQ(alerts.back().text, "order failed: no margin");
    // Each request expected one completion: a second one finds nobody.
    EXPECT_EQ(inst->onAsyncOperationFinished(orders[0].cookie, &error, "BS", 1, "again"), ASYNC_IGNORED);
    // Neither the completions nor the ignored one set an error.
    EXPECT_EQ(error, nullptr);
}

TEST_P(CrossTest, ARefusedOrderBecomesAnAlert) {
    IStrategyProfile* profile = strategy(GetParam());
    ObjRef<IParameterSet> params(profile->createParameters());
    // Same periods as above, so feedCross again produces both crosses.
    params->find("Fast")->setInt(2);
    params->find("Slow")->setInt(4);
    // The terminal refuses every order with this reason.
    host_->terminal->refusal = "Throttling cap reached";
    TickFeed feed;
    IError* error = nullptr;
    ObjRef<IStrategyInstance> inst(
        profile->createInstance(host_.get(), feed.bid.get(), feed.ask.get(), params.get(), &error));
    ASSERT_TRUE(inst && inst->prepare(&error)) << errorText(error);
    feedCross(feed, {inst.get()}, &error);
    ASSERT_GE(host_->terminal->alerts.size(), 2u);
    // The refusal is expected as the second alert, after the first cross alert.
    EXPECT_EQ(host_->terminal->alerts[1].text, "order refused: Throttling cap reached");
}

TEST_P(CrossTest, PrepareFailsWithTheScriptsFileAndLine) {
    IStrategyProfile* profile = strategy(GetParam());
    ObjRef<IParameterSet> params(profile->createParameters());
    // Fast 30 against the default Slow of 20 makes the script's own check fail in prepare, while
    // createInstance still succeeds.
    params->find("Fast")->setInt(30);  // not shorter than Slow (20)
    TickFeed feed;
    IError* error = nullptr;
    ObjRef<IStrategyInstance> inst(
        profile->createInstance(host_.get(), feed.bid.get(), feed.ask.get(), params.get(), &error));
    ASSERT_TRUE(inst) << errorText(error);
    EXPECT_FALSE(inst->prepare(&error));
    ASSERT_NE(error, nullptr);
    // Takes ownership so the error is released whichever check fails.
    ObjRef<IError> owner(error);
    EXPECT_EQ(error->stage(), STAGE_SCRIPT);
    std::string file = error->file(0);
    // The trailing dot matches either the .lua or the .js version of the script.
    EXPECT_NE(file.find("strategies/standard/ma_cross."), std::string::npos) << file;
    EXPECT_GT(error->line(0), 0);
    EXPECT_NE(std::string(error->message(0)).find("the fast period must be shorter"), std::string::npos)
        << error->text();
}

// The same three tests run for the Lua and the JavaScript MA cross.
INSTANTIATE_TEST_SUITE_P(Languages, CrossTest, ::testing::Values("MA_CROSS", "MA_CROSS_JS"));

TEST_F(ExamplesTest, IndicatorParameterSelectsTheIndicatorAndItsParameters) {
    IStrategyProfile* profile = strategy("TREND_FILTER");
    ObjRef<IParameterSet> params(profile->createParameters());
    ObjRef<IProfiles> indicators(manager_->getIndicatorProfiles(nullptr));
    ASSERT_TRUE(params->find("Trend")->setString("SMA"));
    // Parameters of the SMA indicator, attached to Trend so the strategy builds SMA(3) instead of
    // the default EMA.
    ObjRef<IParameterSet> sma(indicators->find("SMA")->createParameters());
    ASSERT_TRUE(sma->find("Period")->setInt(3));
    ASSERT_TRUE(params->find("Trend")->setIndicatorParameters(sma.get()));
    TickFeed feed;
    IError* error = nullptr;
    ObjRef<IStrategyInstance> inst(
        profile->createInstance(host_.get(), feed.bid.get(), feed.ask.get(), params.get(), &error));
    ASSERT_TRUE(inst && inst->prepare(&error)) << errorText(error);
    EXPECT_TRUE(contains(host_->traces, "trend line SMA(3)"));
    // With period 3 the line is 1.0 from the third tick on. The traced values work out in the
    // comment below.
    for (double p : {1.0, 1.0, 1.0, 1.1, 0.9}) {
        feed.add(p);
        ASSERT_TRUE(inst->update(&error)) << errorText(error);
    }
    // The line is 1.0 from the third tick on: 1.1 is above it (1.0333), 0.9 below (1.0).
    ASSERT_EQ(host_->terminal->alerts.size(), 2u);
    EXPECT_EQ(host_->terminal->alerts[0].text, "bid crossed above SMA(3)");
    EXPECT_EQ(host_->terminal->alerts[1].text, "bid crossed below SMA(3)");
    EXPECT_TRUE(host_->terminal->orders.empty());  // Trade is off by default
}

TEST_F(ExamplesTest, AStrategyStopsItselfThroughItsHost) {
    IStrategyProfile* profile = strategy("PRICE_ALERT");
    ObjRef<IParameterSet> params(profile->createParameters());
    // The alert price is 1.5: 1.4 stays below it and 1.6 passes it.
    params->find("Above")->setDouble(1.5);
    TickFeed feed;
    IError* error = nullptr;
    ObjRef<IStrategyInstance> inst(
        profile->createInstance(host_.get(), feed.bid.get(), feed.ask.get(), params.get(), &error));
    ASSERT_TRUE(inst);
    // update before prepare is refused with the code instance_not_prepared and does not run the
    // script.
    EXPECT_FALSE(inst->update(&error));  // not before prepare
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error->message(0), "instance_not_prepared");
    error->release();
    error = nullptr;
    ASSERT_TRUE(inst->prepare(&error));
    feed.add(1.4);
    // 1.4 is below 1.5, so no stop is requested.
    ASSERT_TRUE(inst->update(&error));
    EXPECT_EQ(host_->stops, 0);
    feed.add(1.6);
    ASSERT_TRUE(inst->update(&error));
    // 1.6 passes the level, so the script asks the host to stop once and raises one alert at that
    // price.
    EXPECT_EQ(host_->stops, 1);
    ASSERT_EQ(host_->terminal->alerts.size(), 1u);
    EXPECT_NEAR(host_->terminal->alerts[0].price, 1.6, 1e-12);
}

// --- probe scripts ---

struct ProbeCase {
    // Selects the lua or js probe folder and the file extension used in expected paths.
    int language;
    // The scripts copied to a folder whose path is longer than the Lua
    // interpreter keeps whole in its messages ("...<tail>:4:").
    bool deepFolder;
};

// Loads the probe folder for one language, optionally from a long copied path, and keeps the load
// error for the syntax test.
class ProbeTest : public ::testing::TestWithParam<ProbeCase> {
protected:
    void SetUp() override {
        host_.reset(new TestHost);
        manager_ = OrvaneManager::createInstance(nullptr);
        language_ = GetParam().language;
        // The Lua and JavaScript probes live in separate folders, and every probe script of one
        // language is loaded together.
        folder_ = testing::engineData(language_ == LANGUAGE_LUA ? "lua" : "js");
        // Copies the probes under a long path so that Lua messages shorten it, and checks that the
        // engine still reports the full file name.
        if (GetParam().deepFolder) {
            ASSERT_FALSE(tmp_.path().empty());
            std::string deep = tmp_.path() + "/a-folder-of-strategies-with-a-name-long-enough/to-be-shortened";
            std::filesystem::create_directories(deep);
            std::filesystem::copy(folder_, deep);
            folder_ = deep;
            // The expected path must be longer than 80 characters for the shortening to happen.
            ASSERT_GT(file("broken_syntax").size(), 80u);
        }
        // The folder holds a broken script, so loading returns an error. It is kept, owned by
        // loadError_, for the syntax test.
        loadError_.reset(testing::loadFolder(manager_, host_.get(), folder_, language_, OBJECT_STRATEGY));
    }
    void TearDown() override { manager_->release(); }

    // Returns nullptr for an unknown id and creates the instance with default parameters.
    IStrategyInstance* create(const char* id, IError** error) {
        ObjRef<IProfiles> all(manager_->getStrategyProfiles(nullptr));
        IProfile* p = all->find(id);
        if (!p) return nullptr;
        return p->as<IStrategyProfile>()->createInstance(host_.get(), feed_.bid.get(), feed_.ask.get(),
                                                         nullptr, error);
    }
    // Builds the exact path string the errors must report, long folder included.
    std::string file(const char* base) const {
        return folder_ + "/" + base + (language_ == LANGUAGE_LUA ? ".lua" : ".js");
    }

    ObjRef<TestHost> host_;
    OrvaneManager* manager_ = nullptr;
    int language_ = 0;
    std::string folder_;
    // Scratch folder created with the "probe" prefix, used only when deepFolder is set.
    testing::ScratchFolder tmp_{"probe"};
    ObjRef<IError> loadError_;
    TickFeed feed_;
};

TEST_P(ProbeTest, ASyntaxErrorNamesTheFileAndLineAndTheOtherFilesStillLoad) {
    ASSERT_TRUE(loadError_);
    bool found = false;
    // The load error may hold entries for several files, so every entry is searched for
    // broken_syntax.
    for (int i = 0; i < loadError_->count(); ++i) {
        if (file("broken_syntax") == loadError_->file(i)) {
            found = true;
            EXPECT_EQ(loadError_->line(i), 4) << loadError_->text();
        }
    }
    EXPECT_TRUE(found) << loadError_->text();
    EXPECT_EQ(loadError_->stage(), STAGE_SCRIPT);
    ObjRef<IProfiles> all(manager_->getStrategyProfiles(nullptr));
    // The broken file did not stop the other probes in the folder from loading.
    EXPECT_NE(all->find("ASYNC_PROBE"), nullptr);
    EXPECT_EQ(all->find("BROKEN_SYNTAX"), nullptr);
}

TEST_P(ProbeTest, ARuntimeErrorNamesTheFileAndLineOfTheFailingStatement) {
    IError* error = nullptr;
    ObjRef<IStrategyInstance> inst(create("BROKEN_UPDATE", &error));
    ASSERT_TRUE(inst && inst->prepare(&error)) << errorText(error);
    feed_.add(1.0);
    // The first two ticks succeed. The probe fails on the third.
    EXPECT_TRUE(inst->update(&error));
    feed_.add(1.0);
    EXPECT_TRUE(inst->update(&error));
    feed_.add(1.0);
    EXPECT_FALSE(inst->update(&error));
    ASSERT_NE(error, nullptr);
    ObjRef<IError> owner(error);
    EXPECT_EQ(error->stage(), STAGE_SCRIPT);
    // A runtime error, as opposed to the load-time syntax error above.
    EXPECT_EQ(error->code(), CODE_RUNTIME);
    EXPECT_EQ(file("broken_update"), error->file(0));
    EXPECT_EQ(error->line(0), 5) << error->text();
    EXPECT_NE(std::string(error->message(0)).find("third tick refused"), std::string::npos);
    // Then the stack, innermost first, with full file names: check(), then update().
    ASSERT_GE(error->count(), 3) << error->text();
    EXPECT_EQ(file("broken_update"), error->file(1));
    EXPECT_EQ(error->line(1), 5);
    EXPECT_EQ(file("broken_update"), error->file(2));
    // The caller's line differs between the two scripts: 10 in Lua, 9 in JavaScript.
    EXPECT_EQ(error->line(2), language_ == LANGUAGE_LUA ? 10 : 9) << error->text();
    // The instance goes on after a failed update.
    feed_.add(1.0);
    // A fresh null pointer, so the check can show that this update set no error.
    IError* again = nullptr;
    EXPECT_TRUE(inst->update(&again));
    EXPECT_EQ(again, nullptr);
}

TEST_P(ProbeTest, AsynchronousCompletionsReachTheirHandlers) {
    IError* error = nullptr;
    ObjRef<IStrategyInstance> inst(create("ASYNC_PROBE", &error));
    ASSERT_TRUE(inst && inst->prepare(&error)) << errorText(error);
    const auto& traces = host_->traces;
    EXPECT_TRUE(contains(traces, "history stream m1 0"));
    // The same trace is spelled with nil in Lua and null in JavaScript.
    EXPECT_TRUE(contains(traces, "zero timer nil invalid_timeout") ||
                contains(traces, "zero timer null invalid_timeout"));
    // prepare starts one timer, one subscription and three history requests, each recorded by the
    // host.
    ASSERT_EQ(host_->timers.size(), 1u);
    ASSERT_EQ(host_->subscriptions.size(), 1u);
    // by count, by range, then the extension of the range's stream
    ASSERT_EQ(host_->history.size(), 3u);
    EXPECT_EQ(host_->history[0].count, 300);
    EXPECT_EQ(host_->history[1].timeframe, "H1");
    EXPECT_EQ(host_->history[2].timeframe, "extend");
    EXPECT_TRUE(contains(traces, "range stream H1 false"));
    int timer = host_->timers[0];
    int events = host_->subscriptions[0].second;
    int history = host_->history[0].cookie;
    EXPECT_EQ(host_->subscriptions[0].first, "orders");
    // Five requests, five different cookies. A set of size 5 shows that none repeat.
    std::set<int> cookies = {timer, events, history, host_->history[1].cookie,
                             host_->history[2].cookie};
    EXPECT_EQ(cookies.size(), 5u);  // every operation has its own cookie
    // The extension fails with "gone". Its handler traces false and the message.
    EXPECT_EQ(inst->onAsyncOperationFinished(host_->history[2].cookie, &error, "BS", 0, "gone"),
              ASYNC_DONE);
    EXPECT_TRUE(contains(traces, "extend false [gone]"));
    EXPECT_EQ(inst->onAsyncOperationFinished(host_->history[1].cookie, &error, "BS", 1, ""),
              ASYNC_DONE);
    EXPECT_TRUE(contains(traces, "range true []"));

    // The timer completes twice and is heard both times, unlike the one-shot history request
    // below.
    EXPECT_EQ(inst->onAsyncOperationFinished(timer, &error, "B", 1), ASYNC_DONE);
    EXPECT_EQ(inst->onAsyncOperationFinished(timer, &error, "B", 1), ASYNC_DONE);
    EXPECT_EQ(std::count(traces.begin(), traces.end(), "timer true"), 2);
    // Format "SSSS" passes four strings to the subscription handler.
    EXPECT_EQ(inst->onAsyncOperationFinished(events, &error, "SSSS", "orders", "O1", "W", "R9"), ASYNC_DONE);
    EXPECT_TRUE(contains(traces, "event orders O1 W R9"));
    EXPECT_EQ(inst->onAsyncOperationFinished(history, &error, "BS", 1, ""), ASYNC_DONE);
    EXPECT_TRUE(contains(traces, "history true []"));
    // The history request was answered once, so a second completion finds no handler.
    EXPECT_EQ(inst->onAsyncOperationFinished(history, &error, "BS", 1, ""), ASYNC_IGNORED);
    EXPECT_EQ(error, nullptr);

    // The third tick kills the timer and unsubscribes: later completions are ignored.
    for (int i = 0; i < 3; ++i) {
        feed_.add(1.0);
        ASSERT_TRUE(inst->update(&error)) << errorText(error);
    }
    // The third tick kills the one timer and drops the orders subscription.
    EXPECT_EQ(host_->killed.size(), 1u);
    EXPECT_EQ(host_->unsubscribed, std::vector<std::string>{"orders"});
    EXPECT_EQ(inst->onAsyncOperationFinished(timer, &error, "B", 1), ASYNC_IGNORED);
    EXPECT_EQ(inst->onAsyncOperationFinished(events, &error, "SSSS", "orders", "O1", "", ""), ASYNC_IGNORED);
}

// Tables, trading properties, host settings, times: the same answers in both
// languages, failures as none with the reason in lastError.
TEST_P(ProbeTest, TheHostAnswersTheSameInBothLanguages) {
    // Three offers rows. The probe's row lookup matches the second one (USD/JPY, Bid 150.25) and
    // counts 3 rows.
    host_->tables["offers"] = {
        {{"Instrument", ParameterValue::ofString("EUR/USD")}, {"OfferID", ParameterValue::ofString("1")},
         {"Bid", ParameterValue::ofDouble(1.1)}},
        {{"Instrument", ParameterValue::ofString("USD/JPY")}, {"OfferID", ParameterValue::ofString("2")},
         {"Bid", ParameterValue::ofDouble(150.25)}},
        {{"Instrument", ParameterValue::ofString("GBP/USD")}, {"OfferID", ParameterValue::ofString("3")},
         {"Bid", ParameterValue::ofDouble(1.3)}},
    };
    IError* error = nullptr;
    // Each language has its own probe id, but both must produce the same list.
    ObjRef<IStrategyInstance> inst(create(language_ == LANGUAGE_LUA ? "HOST_PROBE" : "HOST_PROBE_JS", &error));
    ASSERT_TRUE(inst && inst->prepare(&error)) << errorText(error);
    // Exact, in order. Failed queries trace none and the reason read from lastError.
    const std::vector<std::string> expected = {
        "filled true false",
        "unit 1000",
        "odd none unsupported_property",
        "font none property_not_found",
        "server 45000.5",
        "convert 45000.25",
        "now true",
        "app []",
        "table filled true",
        "row 2 150.25 none",
        "rows 3 from match 2",
        "no row none",
        "missing none table_not_found",
    };
    EXPECT_EQ(host_->traces, expected);
}

TEST_P(ProbeTest, ACallbackRefusedAtOnceIsLetGo) {
    // history refused by the policy, before anything reaches the host
    ObjRef<testing::DenyPermissions> deny(new testing::DenyPermissions({PERM_HISTORY}));
    // A second manager whose policy denies history, loading the same folder for the same host. The
    // fixture's manager is left untouched.
    OrvaneManager* manager = OrvaneManager::createInstance(deny.get());
    if (IError* e = testing::loadFolder(manager, host_.get(), folder_, language_, OBJECT_STRATEGY))
        e->release();
    ObjRef<IProfiles> all(manager->getStrategyProfiles(nullptr));
    ASSERT_NE(all->find("RELEASE_PROBE"), nullptr);
    IError* error = nullptr;
    ObjRef<IStrategyInstance> inst(all->find("RELEASE_PROBE")->as<IStrategyProfile>()->createInstance(
        host_.get(), feed_.bid.get(), feed_.ask.get(), nullptr, &error));
    ASSERT_TRUE(inst && inst->prepare(&error)) << errorText(error);
    // The history request is refused before reaching the host, and the probe sees its callback let
    // go once.
    EXPECT_EQ(host_->traces, (std::vector<std::string>{"answer nil permission_denied", "released 1"}));
    EXPECT_TRUE(host_->history.empty());
    inst.reset();
    // This test's own manager is released here. The fixture's manager is released in TearDown.
    manager->release();
}

TEST_P(ProbeTest, AnOrderMapThatHoldsItselfIsRefused) {
    IError* error = nullptr;
    ObjRef<IStrategyInstance> inst(create("CYCLE_PROBE", &error));
    ASSERT_TRUE(inst && inst->prepare(&error)) << errorText(error);
    // The self-containing map is refused with the depth or size reason, and a second, acyclic
    // order is then sent and answered with R1.
    EXPECT_EQ(host_->traces,
              (std::vector<std::string>{"loop false order map too deep or too large", "sent R1"}));
    ASSERT_EQ(host_->terminal->orders.size(), 1u);
    // Only the acyclic order reached the terminal, its nested keys flattened to
    // "Child.Grand.Rate".
    EXPECT_EQ(host_->terminal->orders[0].fields,
              (std::vector<std::string>{"Child.Grand.Rate=1.500000", "Command=CreateOrder"}));
}

TEST_P(ProbeTest, AFailingHandlerRefusesTheCompletion) {
    ObjRef<IProfiles> all(manager_->getStrategyProfiles(nullptr));
    ObjRef<IParameterSet> params(all->find("ASYNC_PROBE")->createParameters());
    // FailOn makes the probe's timer handler fail.
    ASSERT_TRUE(params->find("FailOn")->setString("timer"));
    IError* error = nullptr;
    ObjRef<IStrategyInstance> inst(all->find("ASYNC_PROBE")->as<IStrategyProfile>()->createInstance(
        host_.get(), feed_.bid.get(), feed_.ask.get(), params.get(), &error));
    ASSERT_TRUE(inst && inst->prepare(&error)) << errorText(error);
    // The failing handler turns the completion into ASYNC_REFUSED, with an error pointing at
    // async_probe.
    EXPECT_EQ(inst->onAsyncOperationFinished(host_->timers[0], &error, "B", 1), ASYNC_REFUSED);
    ASSERT_NE(error, nullptr);
    ObjRef<IError> owner(error);
    EXPECT_EQ(file("async_probe"), error->file(0));
    EXPECT_NE(std::string(error->text()).find("timer handler failed"), std::string::npos);
}

TEST_P(ProbeTest, AnOrderWithChildMapsHearsOneCompletionPerPlacedOrder) {
    // The terminal answers the request with the ids R1 and R2 and delivers a completion for O1
    // while the order is still being sent.
    host_->terminal->nextIds = "R1,R2";
    host_->terminal->completeAtOnce = "O1";
    IError* error = nullptr;
    ObjRef<IStrategyInstance> inst(create("ORDER_PROBE", &error));
    ASSERT_TRUE(inst && inst->prepare(&error)) << errorText(error);
    ASSERT_EQ(host_->terminal->orders.size(), 1u);
    const auto& order = host_->terminal->orders[0];
    // Child orders are flattened under "[i]." prefixes. Fields appear only where the script set
    // them, so NetQtyFlag is only on the first child.
    std::vector<std::string> expected = {
        "Command=CreateOCO",
        "[0].BuySell=B", "[0].Command=CreateOrder", "[0].NetQtyFlag=true", "[0].Quantity=1000",
        "[0].Rate=1.250000",
        "[1].BuySell=S", "[1].Command=CreateOrder", "[1].Quantity=1000", "[1].Rate=1.500000",
    };
    EXPECT_EQ(order.fields, expected);
    EXPECT_TRUE(contains(host_->traces, "sent R1,R2 nil")) << host_->traces.back();
    EXPECT_TRUE(contains(host_->traces, "completed true O1"));  // heard while the request was sent
    // The second of the two expected completions, reported as a failure.
    EXPECT_EQ(inst->onAsyncOperationFinished(order.cookie, &error, "BS", 0, "rejected"), ASYNC_DONE);
    EXPECT_TRUE(contains(host_->traces, "completed false rejected"));
    // Two orders, two completions: a third finds nobody.
    EXPECT_EQ(inst->onAsyncOperationFinished(order.cookie, &error, "BS", 1, "O3"), ASYNC_IGNORED);
    EXPECT_EQ(error, nullptr);
}

TEST_P(ProbeTest, ARefusedOrderReportsTheTerminalsReason) {
    // The refusal reason comes back as the order's second result, with nil or null as the first.
    host_->terminal->refusal = "Throttling cap reached";
    IError* error = nullptr;
    ObjRef<IStrategyInstance> inst(create("ORDER_PROBE", &error));
    ASSERT_TRUE(inst && inst->prepare(&error)) << errorText(error);
    EXPECT_TRUE(contains(host_->traces, "sent nil Throttling cap reached") ||
                contains(host_->traces, "sent null Throttling cap reached"))
        << host_->traces.back();
}

// Each probe test runs in both languages, from the data folder and from the long copied path. The
// names come out as Lua, JavaScript, LuaDeepFolder and JavaScriptDeepFolder.
INSTANTIATE_TEST_SUITE_P(Languages, ProbeTest,
                         ::testing::Values(ProbeCase{LANGUAGE_LUA, false},
                                           ProbeCase{LANGUAGE_JAVASCRIPT, false},
                                           ProbeCase{LANGUAGE_LUA, true},
                                           ProbeCase{LANGUAGE_JAVASCRIPT, true}),
                         [](const ::testing::TestParamInfo<ProbeCase>& i) {
                             return std::string(i.param.language == LANGUAGE_LUA ? "Lua" : "JavaScript") +
                                    (i.param.deepFolder ? "DeepFolder" : "");
                         });

}  // namespace
}  // namespace orvane3
