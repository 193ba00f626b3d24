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

#include <type_traits>

#include <gtest/gtest.h>

namespace {

// The list interfaces and the history provider are never deleted through the
// interface and have no virtual destructor, so their first slot is their first
// operation; every other interface starts with its destructor.
static_assert(!std::has_virtual_destructor<IInstrumentInfo>::value, "no virtual destructor");
// IAccountData is checked at compile time like IInstrumentInfo, so giving it a virtual destructor
// breaks the build here and would also shift its first operation off slot 0 in SlotOrderTest.
static_assert(!std::has_virtual_destructor<IAccountData>::value, "no virtual destructor");
static_assert(!std::has_virtual_destructor<IAccountsProvider>::value, "no virtual destructor");
// SlotOrderTest expects getHistory and getHistory1 at slots 0 and 1, which only holds while this
// assertion does.
static_assert(!std::has_virtual_destructor<AsyncHistoryProvider>::value, "no virtual destructor");
// OrvaneBaseCallback is not named in the comment above, yet it too lacks a virtual destructor; its
// _notifyAsync is expected at slot 0.
static_assert(!std::has_virtual_destructor<OrvaneBaseCallback>::value, "no virtual destructor");
template <typename... T>
constexpr bool allHaveVirtualDestructors() {
    // The fold over && yields true only when each listed type has a virtual destructor; an empty
    // list would also yield true.
    return (std::has_virtual_destructor<T>::value && ...);
}
// One failing type fails the whole assertion, and the message does not say which one, so finding
// it means splitting the list.
static_assert(allHaveVirtualDestructors<
                  RawPriceListener, RawPriceSource, PriceSource, PriceSourceProvider, IInstrumentsProvider,
                  HistoryCallback, IOrderCallback, IOrderExecutor, OrvaneOrderCallbackFactory, TradingEventCallback,
                  TradingEventSource, TimeProvider, TradingPropertyProvider, IOrvaneTableProvider, Tracer,
                  AlertWriter, OrderLogger, ParameterProvider, StrategyParameterProvider, OrvaneParameterProvider,
                  OrvaneCallbackFactory, TimerCallback, StrategyCommandProcessor, ProcessCommandSource,
                  ProcessCommandListener, GlobalEventListener, OSProvider, StrategyConf, FxConf, ZephConf,
                  ProcLoader>(),
              "every other interface has a virtual destructor");

// The numbers are what the broker and archive sources pass through.
static_assert(IAccountData::MAINTENANCE_FIFO == 0 && IAccountData::MAINTENANCE_HEDGING == 1 &&
                  IAccountData::MAINTENANCE_NETTING == 2,
              "maintenance types");
// LOT_SIZE_OTHER is -1, so it cannot collide with the three fixed sizes 0 to 2.
static_assert(IAccountData::LOT_SIZE_1K == 0 && IAccountData::LOT_SIZE_10K == 1 && IAccountData::LOT_SIZE_100K == 2 &&
                  IAccountData::LOT_SIZE_OTHER == -1,
              "lot sizes");
// Only the currency-pair value is fixed here; no other instrument type value is checked.
static_assert(IInstrumentInfo::INSTRUMENT_TYPE_CURRENCY_PAIR == 1, "instrument type");
static_assert(Tracer::LEVEL_STRATEGY == 0 && Tracer::LEVEL_PROCESS == 1, "trace levels");

struct CountingTracer : Tracer {
    int calls = 0;
    // Counts calls and ignores both text and level, so a test can see how many traces reached it.
    void trace(const char*, int) override { ++calls; }
};

// Inherits both the Tracer interface and the Wrapper holder, so it can stand where a Tracer is
// expected while passing calls to the one it holds.
struct ForwardingTracer : Tracer, Wrapper<Tracer> {
    void trace(const char* text, int level) override {
        // With no impl set, the trace is dropped, not queued; nothing is replayed after setImpl.
        if (getImpl() != nullptr) getImpl()->trace(text, level);
    }
};

struct NoopTimer : TimerCallback {
    // Does nothing; it exists only so TimerCallback, whose done flag is under test, can be
    // instantiated.
    void onTimer(int) override {}
};

struct NoopCommands : ProcessCommandSource {
    // Returns true without touching the string; the test only needs an instance that can hold a
    // listener.
    bool pollCommands(std::string&) override { return true; }
};

struct NoopListener : ProcessCommandListener {
    // Ignores every command; it is used only as an address to store in the source.
    void onCommand(const ProcessCommandPtr&) override {}
};

}  // namespace

TEST(Interfaces, WrapperForwardsOnlyOnceAnImplIsSet) {
    ForwardingTracer forwarding;
    CountingTracer target;
    EXPECT_EQ(nullptr, forwarding.getImpl());
    // This call happens before setImpl, so it must not reach target; if it did, calls would end at
    // 2 instead of 1.
    forwarding.trace("dropped", 0);
    forwarding.setImpl(&target);
    EXPECT_EQ(&target, forwarding.getImpl());
    forwarding.trace("passed", 0);
    EXPECT_EQ(1, target.calls);
}

TEST(Interfaces, TimerCallbackDoneFlagStartsClearAndSticks) {
    NoopTimer timer;
    // A new callback reports not done until setDone is called.
    EXPECT_FALSE(timer.isDone());
    timer.setDone();
    // isDone reads back the flag that setDone set on the same object.
    EXPECT_TRUE(timer.isDone());
}

TEST(Interfaces, CommandSourceKeepsItsListener) {
    NoopCommands source;
    NoopListener listener;
    // A new source has no listener.
    EXPECT_EQ(nullptr, source.getListener());
    source.setListener(&listener);
    // The same address comes back, so the source keeps the pointer it was given rather than a copy
    // of the listener.
    EXPECT_EQ(&listener, source.getListener());
}
