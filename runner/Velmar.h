#pragma once
// Base of every runner: the services a runner uses, its two statuses and the state
// machine all runners share.
//
// Runner status: CREATED -> STARTED (start) -> STOPPED (stop or fail); CREATED ->
// STOPPED when preparation fails or on stop/fail. STOPPED is final: start refuses,
// stop only warns, fail reports again.
//
// Threads: setters are plain stores made before prepare. prepare runs on a launcher
// thread before anyone else uses the runner. start, stop and fail may come from the
// launcher, strategy, main and signal paths and are serialised by a recursive mutex;
// observer calls are made with it held. isRunning/isPreparing read an atomic and may be
// asked from any thread.
#include "runner/RunnerDef.h"
#include "velmar/interfaces/OrvaneTypes.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace orvane3 {
class OrvaneManager;
class IHost;
}  // namespace orvane3

class IInstrumentsProvider;
class IAccountsProvider;
class PriceSourceProvider;
class OrvaneParameterProvider;
class StrategyParameterProvider;
class StrategyObserver;

class Velmar : public RunnerDef {
public:
    Velmar();

    // Hooks for subclasses; the base answers true.
    virtual bool _prepare(std::string& error);
    virtual bool _start(std::string& error);
    // Receives the stop code as given to stop, 0 included. Called with the mutex held.
    virtual bool _stop(std::string& error, int32_t code);

    virtual ~Velmar();

    // Services; none is owned.
    virtual void setInstrumentsProvider(IInstrumentsProvider* provider);
    virtual void setAccountsProvider(IAccountsProvider* provider);
    virtual void setManager(orvane3::OrvaneManager* manager);

    // Finds and prepares the strategy. On failure the observer hears onError and the
    // runner is stopped.
    virtual bool prepare(std::string& error);
    // Only from STATUS_CREATED. A failing _start is reported but leaves the runner started.
    virtual bool start(std::string& error);
    // code 0 reports STRATEGY_STATUS_DONE. True without a report when already stopped.
    virtual bool stop(std::string& error, int32_t code);
    // Runner status is not STATUS_STOPPED (a created runner counts as running).
    virtual bool isRunning() const;
    // The engine's strategy instance; the base has none.
    virtual orvane3::IInstance* getStrategyInstance();

    // Stops the runner with the given status whatever its state; no _stop hook.
    void fail(int32_t status, const std::string& message);

    void setPriceSourceProvider(PriceSourceProvider* provider);
    void setHost(orvane3::IHost* host);
    void setObserver(StrategyObserver* observer);
    void setID(const std::string& runId);
    // Keeps both providers and the strategy identifier in upper case.
    void addStrategy(const std::string& strategyId, StrategyParameterProvider* strategyParams,
                     OrvaneParameterProvider* indicatorParams);
    // Sets the strategy status without telling anyone.
    void updateStatus(int32_t status);

    int32_t getType() const { return runnerType_; }
    int32_t getFailStatus() const { return failStatus_; }
    int64_t getUpdateCount() const { return updateCount_.load(); }
    bool isPreparing() const;

    int32_t getRunnerStatus() const { return static_cast<int32_t>(runnerStatus_.load()); }
    int32_t getStrategyStatus() const { return strategyStatus_.load(); }
    const std::string& getID() const { return runId_; }
    const std::string& getStrategyId() const { return strategyId_; }
    std::string getFullName() const;
    std::string getFailMessage() const;

protected:
    IInstrumentsProvider* getInstrumentsProvider() const { return instruments_; }
    IAccountsProvider* getAccountsProvider() const { return accounts_; }
    PriceSourceProvider* getPriceSourceProvider() const { return priceSources_; }
    OrvaneParameterProvider* getIndicatorParameterProvider() const { return indicatorParams_; }
    StrategyParameterProvider* getStrategyParameterProvider() const { return strategyParams_; }
    orvane3::OrvaneManager* getManager() const { return manager_; }
    orvane3::IHost* getHost() const { return host_; }
    StrategyObserver* getObserver() const { return observer_; }

    void setFullName(const std::string& name);
    void setType(int32_t runnerType) { runnerType_ = runnerType; }
    void countUpdate() { ++updateCount_; }

private:
    Velmar(const Velmar&) = delete;
    Velmar& operator=(const Velmar&) = delete;

    mutable std::recursive_mutex mutex_;  // serialises start, stop and fail
    IInstrumentsProvider* instruments_ = nullptr;
    IAccountsProvider* accounts_ = nullptr;
    PriceSourceProvider* priceSources_ = nullptr;
    OrvaneParameterProvider* indicatorParams_ = nullptr;
    StrategyParameterProvider* strategyParams_ = nullptr;
    orvane3::OrvaneManager* manager_ = nullptr;
    std::string strategyId_;  // upper case
    orvane3::IHost* host_ = nullptr;
    StrategyObserver* observer_ = nullptr;
    // Holds a runner status; unsigned, so STATUS_STOPPED reads as 4294967295.
    std::atomic<uint32_t> runnerStatus_;
    std::atomic<int32_t> strategyStatus_{0};
    std::string runId_;  // first argument of every observer call
    int32_t startStatus_ = STRATEGY_STATUS_STARTED;
    int32_t failStatus_ = STRATEGY_STATUS_FAILED;
    std::string fullName_;     // guarded by mutex_
    std::string failMessage_;  // guarded by mutex_
    int32_t runnerType_ = RUNNER_TYPE_UNKNOWN;
    std::atomic<int64_t> updateCount_{0};  // read by the statistics line on the main thread
};
