// Every service interface header compiles on its own and together; the few with
// state of their own keep it as documented.
#include "velmar/interfaces/AlertWriter.h"
#include "velmar/interfaces/AsyncHistoryProvider.h"
#include "velmar/interfaces/FxConf.h"
#include "velmar/interfaces/GlobalEventListener.h"
#include "velmar/interfaces/HistoryCallback.h"
#include "velmar/interfaces/IAccountData.h"
#include "velmar/interfaces/IAccountsProvider.h"
#include "velmar/interfaces/IInstrumentInfo.h"
#include "velmar/interfaces/IInstrumentsProvider.h"
#include "velmar/interfaces/IOrderCallback.h"
#include "velmar/interfaces/IOrderExecutor.h"
#include "velmar/interfaces/IOrvaneTableProvider.h"
#include "velmar/interfaces/OSProvider.h"
#include "velmar/interfaces/OrderLogger.h"
#include "velmar/interfaces/OrvaneBaseCallback.h"
#include "velmar/interfaces/OrvaneCallbackFactory.h"
#include "velmar/interfaces/OrvaneOrderCallbackFactory.h"
#include "velmar/interfaces/OrvaneParameterProvider.h"
#include "velmar/interfaces/OrvaneTypes.h"
#include "velmar/interfaces/ParameterProvider.h"
#include "velmar/interfaces/PriceSource.h"
#include "velmar/interfaces/PriceSourceProvider.h"
#include "velmar/interfaces/ProcLoader.h"
#include "velmar/interfaces/ProcessCommand.h"
#include "velmar/interfaces/ProcessCommandListener.h"
#include "velmar/interfaces/ProcessCommandSource.h"
#include "velmar/interfaces/RawPriceListener.h"
#include "velmar/interfaces/RawPriceSource.h"
#include "velmar/interfaces/StrMap.h"
#include "velmar/interfaces/StrategyCommandProcessor.h"
#include "velmar/interfaces/StrategyConf.h"
#include "velmar/interfaces/StrategyParameterProvider.h"
#include "velmar/interfaces/TimeProvider.h"
#include "velmar/interfaces/TimerCallback.h"
#include "velmar/interfaces/Tracer.h"
#include "velmar/interfaces/TradingEventCallback.h"
#include "velmar/interfaces/TradingEventSource.h"
#include "velmar/interfaces/TradingPropertyProvider.h"
#include "velmar/interfaces/Wrapper.h"
#include "velmar/interfaces/ZephConf.h"

#include <gtest/gtest.h>

namespace {

struct CountingTracer : Tracer {
    int calls = 0;
    void trace(const char*, int) override { ++calls; }
};

struct ForwardingTracer : Tracer, Wrapper<Tracer> {
    void trace(const char* text, int level) override {
        if (getImpl() != nullptr) getImpl()->trace(text, level);
    }
};

struct NoopTimer : TimerCallback {
    void onTimer(int) override {}
};

struct NoopCommands : ProcessCommandSource {
    bool pollCommands(std::string&) override { return true; }
};

struct NoopListener : ProcessCommandListener {
    void onCommand(const ProcessCommandPtr&) override {}
};

}  // namespace

TEST(Interfaces, WrapperForwardsOnlyOnceAnImplIsSet) {
    ForwardingTracer forwarding;
    CountingTracer target;
    EXPECT_EQ(nullptr, forwarding.getImpl());
    forwarding.trace("dropped", 0);
    forwarding.setImpl(&target);
    EXPECT_EQ(&target, forwarding.getImpl());
    forwarding.trace("passed", 0);
    EXPECT_EQ(1, target.calls);
}

TEST(Interfaces, TimerCallbackDoneFlagStartsClearAndSticks) {
    NoopTimer timer;
    EXPECT_FALSE(timer.isDone());
    timer.setDone();
    EXPECT_TRUE(timer.isDone());
}

TEST(Interfaces, CommandSourceKeepsItsListener) {
    NoopCommands source;
    NoopListener listener;
    EXPECT_EQ(nullptr, source.getListener());
    source.setListener(&listener);
    EXPECT_EQ(&listener, source.getListener());
}
