/*
 * Implements the runner state machine shared by all runners. prepare and start run the subclass
 * hooks around status changes and observer reports, while stop and fail move the runner to STOPPED
 * under the recursive mutex before telling the observer. The statuses are atomics, so isRunning
 * and isPreparing take no lock, and the full name and fail message are copied out under the mutex.
 */
#include "runner/Velmar.h"

#include "runner/StrategyObserver.h"
#include "runutil/Logging.h"

#include <cctype>
#include <cstdio>

// CREATED is 0, so isPreparing is true from construction until prepare fails or start, stop or
// fail runs.
Velmar::Velmar() : runnerStatus_(static_cast<uint32_t>(STATUS_CREATED)) {}

Velmar::~Velmar() = default;

bool Velmar::_prepare(std::string&) { return true; }

bool Velmar::_start(std::string&) { return true; }

bool Velmar::_stop(std::string&, int32_t) { return true; }

void Velmar::setInstrumentsProvider(IInstrumentsProvider* provider) { instruments_ = provider; }

void Velmar::setAccountsProvider(IAccountsProvider* provider) { accounts_ = provider; }

void Velmar::setManager(orvane3::OrvaneManager* manager) { manager_ = manager; }

void Velmar::setPriceSourceProvider(PriceSourceProvider* provider) { priceSources_ = provider; }

void Velmar::setHost(orvane3::IHost* host) { host_ = host; }

void Velmar::setObserver(StrategyObserver* observer) { observer_ = observer; }

void Velmar::setID(const std::string& runId) { runId_ = runId; }

void Velmar::addStrategy(const std::string& strategyId, StrategyParameterProvider* strategyParams,
                         OrvaneParameterProvider* indicatorParams) {
    strategyParams_ = strategyParams;
    indicatorParams_ = indicatorParams;
    strategyId_.clear();
    // Each char goes through unsigned char before toupper, because a negative argument is
    // undefined; for example, "ma_cross" becomes "MA_CROSS".
    for (char c : strategyId) strategyId_ += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

void Velmar::updateStatus(int32_t status) { strategyStatus_ = status; }

bool Velmar::isRunning() const { return runnerStatus_.load() != static_cast<uint32_t>(STATUS_STOPPED); }

bool Velmar::isPreparing() const { return runnerStatus_.load() == static_cast<uint32_t>(STATUS_CREATED); }

orvane3::IInstance* Velmar::getStrategyInstance() { return nullptr; }

std::string Velmar::getFullName() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return fullName_;
}

std::string Velmar::getFailMessage() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return failMessage_;
}

void Velmar::setFullName(const std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    fullName_ = name;
}

bool Velmar::prepare(std::string& error) {
    LOG_DEBUG("Starting to prepare");
    bool ok = _prepare(error);
    // A hook may already have failed the runner; its message goes with the result.
    LOG_DEBUG("Prepared with result " << (ok ? 1 : 0) << getFailMessage());
    if (ok) return true;
    // onError carries failStatus_ and the hook's text and is sent before the status turns STOPPED,
    // so an observer still sees isPreparing true.
    if (observer_) observer_->onError(runId_.c_str(), failStatus_, error.c_str());
    runnerStatus_ = static_cast<uint32_t>(STATUS_STOPPED);
    return false;
}

bool Velmar::start(std::string& error) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    LOG_DEBUG("Base Runner starting");
    int32_t status = getRunnerStatus();
    // A runner that is already started or stopped is refused; a stopped one casts back to -1,
    // giving "Invalid status before start -1".
    if (status != STATUS_CREATED) {
        char text[128];
        std::snprintf(text, sizeof(text), "Invalid status before start %d", status);
        error = text;
        LOG_ERROR(error);
        return false;
    }
    LOG_DEBUG("Updating stg status...");
    // The statuses change and onStarted fires before _start runs, so a failing hook still leaves a
    // started runner.
    strategyStatus_ = STRATEGY_STATUS_STARTED;
    runnerStatus_ = static_cast<uint32_t>(STATUS_STARTED);
    if (observer_) observer_->onStarted(runId_.c_str(), fullName_.c_str(), runnerType_, startStatus_);

    LOG_DEBUG("Starting internals...");
    bool ok = _start(error);
    if (!ok && observer_) observer_->onError(runId_.c_str(), failStatus_, error.c_str());
    LOG_DEBUG("Base Runner started " << (ok ? 1 : 0));
    return ok;
}

bool Velmar::stop(std::string& error, int32_t code) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    LOG_DEBUG("Stopping strategy " << runId_ << " status " << strategyStatus_.load() << " stopped "
                                   << runnerStatus_.load());
    // Repeated stops, and a stop after fail, return here without an observer report.
    if (runnerStatus_.load() == static_cast<uint32_t>(STATUS_STOPPED)) {
        LOG_WARN("Strategy already stopped");
        return true;
    }
    runnerStatus_ = static_cast<uint32_t>(STATUS_STOPPED);
    // For example, stop(error, 0) reports 1 (DONE), while stop(error, -2) reports -2 unchanged.
    int32_t finalStatus = code == 0 ? STRATEGY_STATUS_DONE : code;
    strategyStatus_ = finalStatus;
    // onFinished goes out before _stop, with a null message to mark a plain stop.
    if (observer_) observer_->onFinished(runId_.c_str(), finalStatus, nullptr);
    return _stop(error, code);
}

void Velmar::fail(int32_t status, const std::string& message) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    LOG_DEBUG("Failing strategy " << runId_ << " with status " << status << " " << message);
    // There is no stopped check, so each call overwrites the message and reports onFinished again.
    failMessage_ = message;
    runnerStatus_ = static_cast<uint32_t>(STATUS_STOPPED);
    strategyStatus_ = status;
    if (observer_) observer_->onFinished(runId_.c_str(), status, failMessage_.c_str());
}
