// The virtual operations of the service interfaces and configuration classes sit in
// their fixed slots. An interface with a virtual destructor has it first, which takes
// two slots in this ABI (complete and deleting), so its first operation is slot 2.
#include <cstddef>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "velmar/BoostFxConf.h"
#include "velmar/BoostStrategyConf.h"
#include "velmar/BoostZephConf.h"
#include "velmar/interfaces/AlertWriter.h"
#include "velmar/interfaces/AsyncHistoryProvider.h"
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
#include "velmar/interfaces/ParameterProvider.h"
#include "velmar/interfaces/PriceSource.h"
#include "velmar/interfaces/PriceSourceProvider.h"
#include "velmar/interfaces/ProcLoader.h"
#include "velmar/interfaces/ProcessCommandListener.h"
#include "velmar/interfaces/ProcessCommandSource.h"
#include "velmar/interfaces/RawPriceListener.h"
#include "velmar/interfaces/RawPriceSource.h"
#include "velmar/interfaces/StrategyCommandProcessor.h"
#include "velmar/interfaces/StrategyParameterProvider.h"
#include "velmar/interfaces/TimeProvider.h"
#include "velmar/interfaces/TimerCallback.h"
#include "velmar/interfaces/Tracer.h"
#include "velmar/interfaces/TradingEventCallback.h"
#include "velmar/interfaces/TradingEventSource.h"
#include "velmar/interfaces/TradingPropertyProvider.h"

#if defined(__x86_64__) || defined(__i386__)
// Defined only on x86 targets; elsewhere both tests skip instead of reading member pointers in an
// unknown layout.
#define VELMAR_SLOTS_READABLE 1
#endif

namespace {

// The vtable slot a pointer to a virtual member names. In the x86 Itanium ABI such a
// pointer holds 1 + the slot's byte offset; -1 for a pointer to a plain member.
template <typename F>
long slotOf(F fn) {
    // The Itanium layout is two words, a function pointer or offset followed by a this-adjustment;
    // any other size fails the build where slotOf is instantiated.
    static_assert(sizeof(F) == 2 * sizeof(std::ptrdiff_t), "Itanium member pointer");
    std::ptrdiff_t raw[2];
    // The pointer is copied into plain words to read its bits; only the first word is used.
    std::memcpy(raw, &fn, sizeof raw);
    // For a virtual member the first word is odd: on a 64-bit target slot 2 sits at byte 16,
    // stored as 17, and (17 - 1) / 8 gives 2; an even word is taken as a plain member and gives
    // -1, which no expected slot equals.
    return (raw[0] & 1) ? (raw[0] - 1) / static_cast<long>(sizeof(void*)) : -1;
}

// The operations, in order, occupy consecutive slots from `first`.
template <typename... F>
void expectSlots(const char* type, long first, F... fns) {
    // Each operation is expected one slot after the previous one, so the argument order must match
    // the declaration order in the class.
    long expected = first;
    int index = 0;
    // The lambda captures by reference so expected and index advance across calls; the comma fold
    // calls it left to right, once per operation, and the index in a failure message is the
    // argument position counted from 0.
    auto check = [&](long actual) {
        EXPECT_EQ(expected, actual) << type << ", operation " << index;
        ++expected;
        ++index;
    };
    (check(slotOf(fns)), ...);
}

// Used for each class whose destructor is virtual; the classes asserted in InterfacesTest to lack
// one use 0 instead.
const long kAfterDestructor = 2;

}  // namespace

// One expectSlots call per interface; a failure names the type and the position of the operation
// that moved.
TEST(SlotOrder, ServiceInterfaces) {
#ifndef VELMAR_SLOTS_READABLE
    // Skipped rather than failed, so the suite still passes on targets where slot numbers cannot
    // be read.
    GTEST_SKIP() << "member pointer layout not known on this architecture";
#else
    expectSlots("RawPriceListener", kAfterDestructor, &RawPriceListener::onPriceChanged);
    expectSlots("RawPriceSource", kAfterDestructor, &RawPriceSource::subscribe, &RawPriceSource::unsubscribe);
    // Nine operations, expected in slots 2 to 10; inserting a virtual anywhere among them shifts
    // each later one and fails here.
    expectSlots("PriceSource", kAfterDestructor, &PriceSource::subscribe, &PriceSource::unsubscribe,
                &PriceSource::getInstrument, &PriceSource::getBid, &PriceSource::getAsk, &PriceSource::getSize,
                &PriceSource::addTick, &PriceSource::lock, &PriceSource::unlock);
    expectSlots("PriceSourceProvider", kAfterDestructor, &PriceSourceProvider::getPriceSource);
    // No virtual destructor: the first operation is slot 0. The cast keeps the member
    // apart from the static getProfitCurrency of the same name.
    expectSlots("IInstrumentInfo", 0, &IInstrumentInfo::getID, &IInstrumentInfo::getName,
                &IInstrumentInfo::getContractCurrency,
                static_cast<const char* (IInstrumentInfo::*)()>(&IInstrumentInfo::getProfitCurrency),
                &IInstrumentInfo::getInstrumentType, &IInstrumentInfo::getUsedMargin, &IInstrumentInfo::getBidAdj,
                &IInstrumentInfo::getAskAdj, &IInstrumentInfo::getPipSize, &IInstrumentInfo::getPrecision,
                &IInstrumentInfo::getContractMultiplier);
    // Unlike the account and instrument-info interfaces, IInstrumentsProvider has a virtual
    // destructor, so size starts at slot 2.
    expectSlots("IInstrumentsProvider", kAfterDestructor, &IInstrumentsProvider::size, &IInstrumentsProvider::get,
                &IInstrumentsProvider::find, &IInstrumentsProvider::add);
    // Seven operations in slots 0 to 6, with no destructor slots before them.
    expectSlots("IAccountData", 0, &IAccountData::getAccountName, &IAccountData::getCurrency,
                &IAccountData::getMaintenanceType, &IAccountData::getLotSize, &IAccountData::getInstruments,
                &IAccountData::addInstrument, &IAccountData::getBalance);
    expectSlots("IAccountsProvider", 0, &IAccountsProvider::size, &IAccountsProvider::get, &IAccountsProvider::find);
    expectSlots("HistoryCallback", kAfterDestructor, &HistoryCallback::onHistoryLoaded);
    // getHistory and getHistory1 take slots 0 and 1.
    expectSlots("AsyncHistoryProvider", 0, &AsyncHistoryProvider::getHistory, &AsyncHistoryProvider::getHistory1);
    expectSlots("IOrderCallback", kAfterDestructor, &IOrderCallback::onOrderCompleted);
    expectSlots("IOrderExecutor", kAfterDestructor, &IOrderExecutor::executeOrder);
    expectSlots("OrvaneOrderCallbackFactory", kAfterDestructor, &OrvaneOrderCallbackFactory::createCallback);
    expectSlots("TradingEventCallback", kAfterDestructor, &TradingEventCallback::onEvent);
    expectSlots("TradingEventSource", kAfterDestructor, &TradingEventSource::subscribeEvents,
                &TradingEventSource::unsubscribeEvents);
    expectSlots("TimeProvider", kAfterDestructor, &TimeProvider::getServerTime);
    expectSlots("TradingPropertyProvider", kAfterDestructor, &TradingPropertyProvider::getTradingProperty);
    expectSlots("IOrvaneTableProvider", kAfterDestructor, &IOrvaneTableProvider::getTable);
    expectSlots("Tracer", kAfterDestructor, &Tracer::trace);
    expectSlots("AlertWriter", kAfterDestructor, &AlertWriter::alertMessage);
    expectSlots("OrderLogger", kAfterDestructor, &OrderLogger::onOrderPlaced, &OrderLogger::onOrderCompleted);
    expectSlots("ParameterProvider", kAfterDestructor, &ParameterProvider::get);
    expectSlots("StrategyParameterProvider", kAfterDestructor, &StrategyParameterProvider::get);
    expectSlots("OrvaneParameterProvider", kAfterDestructor, &OrvaneParameterProvider::fillParam,
                &OrvaneParameterProvider::get);
    // The four factory methods take slots 2 to 5 in this order.
    expectSlots("OrvaneCallbackFactory", kAfterDestructor, &OrvaneCallbackFactory::createHistoryCallback,
                &OrvaneCallbackFactory::createTimerCallback, &OrvaneCallbackFactory::createEventCallback,
                &OrvaneCallbackFactory::createHistoryExtCallback);
    // Slot 0, matching the compile-time check that OrvaneBaseCallback has no virtual destructor.
    expectSlots("OrvaneBaseCallback", 0, &OrvaneBaseCallback::_notifyAsync);
    expectSlots("TimerCallback", kAfterDestructor, &TimerCallback::onTimer);
    expectSlots("StrategyCommandProcessor", kAfterDestructor, &StrategyCommandProcessor::processStop);
    expectSlots("ProcessCommandSource", kAfterDestructor, &ProcessCommandSource::pollCommands);
    expectSlots("ProcessCommandListener", kAfterDestructor, &ProcessCommandListener::onCommand);
    expectSlots("GlobalEventListener", kAfterDestructor, &GlobalEventListener::onGlobalEvent);
    // These are OSProvider's own members, not the C library functions of the same names; they take
    // slots 2 to 7.
    expectSlots("OSProvider", kAfterDestructor, &OSProvider::rename, &OSProvider::remove, &OSProvider::exit,
                &OSProvider::execute, &OSProvider::getenv, &OSProvider::get_error);
    expectSlots("ProcLoader", kAfterDestructor, &ProcLoader::load);
#endif
}

TEST(SlotOrder, ConfigurationClasses) {
#ifndef VELMAR_SLOTS_READABLE
    GTEST_SKIP() << "member pointer layout not known on this architecture";
#else
    // The configuration interfaces follow the same rule: their first operation sits after the two
    // destructor slots.
    expectSlots("StrategyConf", kAfterDestructor, &StrategyConf::getName, &StrategyConf::getParameter,
                &StrategyConf::getInstrument);
    // Seven getters in slots 2 to 8.
    expectSlots("FxConf", kAfterDestructor, &FxConf::getLogin, &FxConf::getPassword, &FxConf::getHost,
                &FxConf::getConnection, &FxConf::getPin, &FxConf::getSubID, &FxConf::getTimeout);
    expectSlots("ZephConf", kAfterDestructor, &ZephConf::getPath);
    // The implementations start with handleError, the one slot of their first base.
    expectSlots("BoostConf", 0, &BoostConf::handleError);
    // handleError keeps slot 0 and the three strategy getters follow at 1 to 3, so declaring any
    // of these in a different order fails here.
    expectSlots("BoostStrategyConf", 0, &BoostStrategyConf::handleError, &BoostStrategyConf::getName,
                &BoostStrategyConf::getParameter, &BoostStrategyConf::getInstrument);
    // The seven FxConf getters follow handleError at slots 1 to 7.
    expectSlots("BoostFxConf", 0, &BoostFxConf::handleError, &BoostFxConf::getLogin, &BoostFxConf::getPassword,
                &BoostFxConf::getHost, &BoostFxConf::getConnection, &BoostFxConf::getPin, &BoostFxConf::getSubID,
                &BoostFxConf::getTimeout);
    // getPath follows handleError at slot 1.
    expectSlots("BoostZephConf", 0, &BoostZephConf::handleError, &BoostZephConf::getPath);
#endif
}
