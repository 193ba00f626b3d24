/*
 * Simulates a broker server for one session on a dedicated thread that drains a FIFO task queue,
 * fires timers and delivers price ticks at wall-clock times derived from a simulated clock. API
 * calls from other threads copy their arguments and post work, or read state published under
 * pubMu_, while mu_ guards the queue, the timers and the stop and login flags. A login runs
 * doLogin, then continueLogin after an optional delay, then doSelect when the user must pick a
 * trading session, and finally connect, which builds feeds, histories, tables and the trading desk
 * and starts the tick schedule. Timers carry a generation number, so ending a connection discards
 * every timer it scheduled.
 */
#include "SessionEngine.h"

#include <algorithm>
#include <limits>

namespace brokersim {
namespace {

// Holds its own copy of the config entry, so a descriptor stays valid after the engine clears
// descriptors_.
class DescriptorImpl : public RefCounted<IBrokerSessionDescriptor> {
 public:
  explicit DescriptorImpl(const TradingSessionConfig& c) : c_(c) {}
  const char* getID() override { return c_.id.c_str(); }
  const char* getName() override { return c_.name.c_str(); }
  const char* getDescription() override { return c_.description.c_str(); }
  bool requiresPin() override { return !c_.pin.empty(); }

 private:
  TradingSessionConfig c_;
};

class DescriptorCollectionImpl : public RefCounted<IBrokerSessionDescriptorCollection> {
 public:
  explicit DescriptorCollectionImpl(std::vector<TradingSessionConfig> d) : d_(std::move(d)) {}
  int size() override { return static_cast<int>(d_.size()); }
  // Builds a new descriptor on every call; an index outside 0 to size() - 1 gives nullptr.
  IBrokerSessionDescriptor* get(int i) override { return i >= 0 && i < size() ? new DescriptorImpl(d_[i]) : nullptr; }

 private:
  std::vector<TradingSessionConfig> d_;
};

// The comparator for the timer heap. Because it orders later timers first, the standard max-heap
// keeps the earliest timer at the front, and equal deadlines fall back to seq. For example, two
// timers due at the same moment with seq 4 and 7 fire in the order 4, then 7, which is the order
// they were scheduled.
template <class T>
bool timerLater(const T& a, const T& b) {
  return a.when != b.when ? a.when > b.when : a.seq > b.seq;
}

// Advances the state and returns a mixed 64-bit value, so the same seed always yields the same
// sequence.
uint64_t splitmix(uint64_t& s) {
  uint64_t z = (s += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

SessionEngine::SessionEngine() = default;

SessionEngine::~SessionEngine() {
  // Runs only when the engine goes without a logout, which would already have released the
  // listeners and reset tables_.
  if (tables_)
    for (int k = 0; k < BrokerTableCount; ++k) tables_->table(k)->releaseListeners();
}

void SessionEngine::start() {
  // The thread keeps its own shared_ptr, so the engine lives until run returns, even after the
  // session facade drops its reference. The engine must already be owned by a shared_ptr when
  // start is called.
  std::shared_ptr<SessionEngine> self = shared_from_this();
  thread_ = std::thread([self] { self->run(); });
}

void SessionEngine::shutdown() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    // run checks stop_ only at the top of its loop, so a callback that is running finishes before
    // the thread exits.
    stop_ = true;
    cv_.notify_all();
  }
  if (!thread_.joinable()) return;
  // A thread cannot join itself, so a shutdown from inside a callback detaches the thread instead.
  // The self reference captured in start keeps the engine alive until run returns.
  if (thread_.get_id() == std::this_thread::get_id()) thread_.detach();
  else thread_.join();
}

void SessionEngine::post(std::function<void()> task) {
  // Notified under the lock: the engine may be destroyed on its own thread right after.
  std::lock_guard<std::mutex> lock(mu_);
  tasks_.push_back(std::move(task));
  cv_.notify_all();
}

void SessionEngine::after(int ms, std::function<void()> task) {
  std::lock_guard<std::mutex> lock(mu_);
  // The timer records the current generation. run drops it unseen if a failed login or a logout
  // has bumped generation_ by the time it is due. No notify is sent, because every caller is on
  // the session thread and run recomputes its wake time before it waits again.
  timers_.push_back(Timer{Clock::now() + std::chrono::milliseconds(ms), ++timerSeq_, generation_, std::move(task)});
  std::push_heap(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) { return timerLater(a, b); });
}

// Each pass handles one item in priority order: queued tasks first, then due timers, then a due
// tick, and otherwise it sleeps until the earliest deadline. The lock is released around every
// callback, so callbacks and API threads can call post without deadlocking.
void SessionEngine::run() {
  auto later = [](const Timer& a, const Timer& b) { return timerLater(a, b); };
  std::unique_lock<std::mutex> lock(mu_);
  while (!stop_) {
    if (!tasks_.empty()) {
      std::function<void()> task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      task();
      lock.lock();
      continue;
    }
    const Clock::time_point now = Clock::now();
    if (!timers_.empty() && timers_.front().when <= now) {
      std::pop_heap(timers_.begin(), timers_.end(), later);
      Timer t = std::move(timers_.back());
      timers_.pop_back();
      // This is a stale timer from a connection attempt that has ended, so it is discarded without
      // running.
      if (t.generation != generation_) continue;
      lock.unlock();
      t.task();
      lock.lock();
      continue;
    }
    // With speed 0, nextDue_ is always due, so ticks flow back to back. Queued tasks and timers
    // still go first on each pass.
    if (feedActive_ && nextDue_ <= now) {
      lock.unlock();
      deliverTick();
      lock.lock();
      continue;
    }
    Clock::time_point wake = Clock::time_point::max();
    if (!timers_.empty()) wake = timers_.front().when;
    if (feedActive_) wake = std::min(wake, nextDue_);
    // post and shutdown notify cv_. A spurious or early wake-up just loops and re-checks
    // everything.
    if (wake == Clock::time_point::max()) cv_.wait(lock);
    else cv_.wait_until(lock, wake);
  }
}

// ---- API side ----

bool SessionEngine::login(const char* user, const char* password, const char* url, const char* connection) {
  // Null arguments become empty strings. The strings are copied because the queued task runs after
  // this call returns.
  std::string u = user ? user : "", p = password ? password : "", h = url ? url : "", c = connection ? connection : "";
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Only one login can be in flight, and only from the disconnected state. loginBusy_ is cleared
    // again by loginFailed, connect or doLogout.
    if (loginBusy_ || status_.load() != BrokerStatusDisconnected) return false;
    loginBusy_ = true;
  }
  post([this, u, p, h, c] { doLogin(u, p, h, c); });
  return true;
}

void SessionEngine::logout() { post([this] { doLogout(); }); }

void SessionEngine::subscribeStatus(IBrokerSessionStatus* l) { statusListeners_.add(l); }
void SessionEngine::unsubscribeStatus(IBrokerSessionStatus* l) { statusListeners_.remove(l); }
void SessionEngine::subscribeResponse(IBrokerResponseListener* l) { responseListeners_.add(l); }
void SessionEngine::unsubscribeResponse(IBrokerResponseListener* l) { responseListeners_.remove(l); }

IBrokerSessionDescriptorCollection* SessionEngine::descriptors() {
  std::lock_guard<std::mutex> lock(pubMu_);
  return descriptors_.empty() ? nullptr : new DescriptorCollectionImpl(descriptors_);
}

void SessionEngine::setTradingSession(const char* id, const char* pin) {
  std::string i = id ? id : "", p = pin ? pin : "";
  post([this, i, p] { doSelect(i, p); });
}

void SessionEngine::send(IBrokerRequest* request) {
  if (request == nullptr) return;
  // Takes its own reference, so the request stays alive until the session thread processes it. The
  // static_cast requires the request to be a RequestImpl.
  Ref<RequestImpl> r = Ref<RequestImpl>::share(static_cast<RequestImpl*>(request));
  post([this, r] { process(r.get()); });
}

// Extrapolates the simulated clock from its anchors. For example, with speed 2 and 1500 ms of wall
// time since wallAnchor_, it returns simAnchor_ + 3000 ms, but never less than lastSim_. It
// returns 0 until a first connect has set clockValid_.
double SessionEngine::serverTime() {
  std::lock_guard<std::mutex> lock(pubMu_);
  if (!clockValid_) return 0;
  if (!clockRunning_ || speed_ == 0) return toOle(lastSim_);
  auto elapsed = std::chrono::duration<double, std::milli>(Clock::now() - wallAnchor_).count();
  return toOle(std::max(lastSim_, simAnchor_ + static_cast<TimeMs>(elapsed * speed_)));
}

void SessionEngine::useTableManager(int mode, IBrokerTableManagerListener* listener) {
  std::lock_guard<std::mutex> lock(pubMu_);
  // The mode is read only by connect and reconnect, so a change takes effect at the next login or
  // reconnection.
  tableMode_ = mode;
  managerListener_ = Ref<IBrokerTableManagerListener>::share(listener);
}

IBrokerTableManager* SessionEngine::tableManager() {
  std::lock_guard<std::mutex> lock(pubMu_);
  if (!manager_) return nullptr;
  // The caller receives its own reference, separate from the one the engine keeps in manager_.
  manager_->addRef();
  return manager_.get();
}

IBrokerLoginRules* SessionEngine::loginRules() {
  std::lock_guard<std::mutex> lock(pubMu_);
  if (!rules_) return nullptr;
  rules_->addRef();
  return rules_.get();
}

// ---- session thread: login and logout ----

void SessionEngine::setStatus(int status) {
  // The status is stored before any listener is called, so a listener that queries the status sees
  // the new value.
  status_.store(status);
  statusListeners_.forEach([&](IBrokerSessionStatus* l) { l->onSessionStatusChanged(status); });
}

void SessionEngine::notifyManager(int status) {
  Ref<IBrokerTableManagerListener> listener;
  {
    std::lock_guard<std::mutex> lock(pubMu_);
    // The listener is copied under the lock and called outside it. A callback that calls
    // tableManager would otherwise try to lock pubMu_ a second time.
    listener = managerListener_;
  }
  if (listener && tables_) listener->onStatusChanged(status, tables_.get());
}

void SessionEngine::loginFailed(const std::string& text) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    loginBusy_ = false;
    // Bumping generation_ discards a pending login-delay timer from this attempt.
    ++generation_;
  }
  {
    std::lock_guard<std::mutex> lock(pubMu_);
    descriptors_.clear();
  }
  config_.reset();
  user_ = nullptr;
  statusListeners_.forEach([&](IBrokerSessionStatus* l) { l->onLoginFailed(text.c_str()); });
  setStatus(BrokerStatusDisconnected);
}

void SessionEngine::doLogin(const std::string& user, const std::string& password, const std::string& url,
                            const std::string& connection) {
  setStatus(BrokerStatusConnecting);
  auto config = std::make_shared<ServerConfig>();
  std::string error;
  // The config and its tick files are reloaded from the given path on every login.
  if (!loadServerConfig(url, *config, error)) return loginFailed(error);
  if (std::find(config->connections.begin(), config->connections.end(), connection) == config->connections.end())
    return loginFailed("Unknown connection: " + connection);
  const UserConfig* u = config->findUser(user);
  // One text for both, so the server does not tell which user names exist.
  if (u == nullptr || u->password != password) return loginFailed("Invalid user name or password");
  if (!u->connections.empty() && std::find(u->connections.begin(), u->connections.end(), connection) == u->connections.end())
    return loginFailed("User " + user + " may not use connection " + connection);
  // The config is kept only once every check has passed. Until then, a failure leaves config_
  // unset.
  config_ = config;
  user_ = u;
  // Seeds the refusal generator from the configured seed, so the same requests are refused on
  // every run with that seed.
  faultRng_ = config->seed ^ 0xA5A5A5A5ULL;
  // A login delay goes through a timer, so a logout during the delay drops it. continueLogin
  // re-checks the state in any case.
  if (config->faults.loginDelayMs > 0) after(config->faults.loginDelayMs, [this] { continueLogin(); });
  else continueLogin();
}

void SessionEngine::continueLogin() {
  if (!user_ || status_.load() != BrokerStatusConnecting) return;
  // When the user has no trading sessions listed, the login connects at once. Otherwise it waits
  // for setTradingSession.
  if (user_->tradingSessions.empty()) return connect();
  {
    std::lock_guard<std::mutex> lock(pubMu_);
    descriptors_.clear();
    for (const std::string& id : user_->tradingSessions) descriptors_.push_back(*config_->findTradingSession(id));
  }
  setStatus(BrokerStatusTradingSessionRequested);
}

void SessionEngine::doSelect(const std::string& id, const std::string& pin) {
  // A selection that arrives in any other state is ignored.
  if (status_.load() != BrokerStatusTradingSessionRequested || !user_) return;
  const auto& ids = user_->tradingSessions;
  // An id the user is not offered, or a wrong PIN, ends the whole login rather than asking again.
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) return loginFailed("Unknown trading session: " + id);
  const TradingSessionConfig* t = config_->findTradingSession(id);
  if (!t->pin.empty() && t->pin != pin) return loginFailed("Wrong PIN for trading session " + id);
  {
    std::lock_guard<std::mutex> lock(pubMu_);
    descriptors_.clear();
  }
  connect();
}

void SessionEngine::connect() {
  const ServerConfig& c = *config_;
  TimeMs start = c.start;
  // For example, with tick files starting at t1 and t2 the replay starts at min(t1, t2). With no
  // ticks at all, it starts at the current wall time, truncated to whole seconds.
  if (!c.startGiven) {
    // Without a start time the replay begins at the first tick of the tick files, or now.
    start = std::numeric_limits<TimeMs>::max();
    for (const InstrumentConfig& in : c.instruments)
      if (!in.ticks.empty()) start = std::min(start, in.ticks.front().time);
    if (start == std::numeric_limits<TimeMs>::max())
      start = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                  .count() * 1000LL;
  }
  const size_t n = c.instruments.size();
  feeds_.clear();
  histories_.assign(n, PriceHistory());
  std::vector<Tick> opening;
  for (size_t i = 0; i < n; ++i) {
    // Each feed is built from the same seed, start and history length, together with its index and
    // the feed count. Its history is filled before the opening tick is taken from current().
    feeds_.emplace_back(c.instruments[i], i, n, c.seed, start, c.historyDays);
    feeds_[i].buildHistory(histories_[i]);
    opening.push_back(feeds_[i].current());
  }
  tables_ = Ref<TableManagerImpl>(new TableManagerImpl);
  tables_->setStatus(BrokerTablesLoading);
  std::vector<std::string> accounts = user_->accounts;
  // An empty account list for the user means every configured account.
  if (accounts.empty())
    for (const AccountConfig& a : c.accounts) accounts.push_back(a.id);
  desk_ = std::make_unique<TradingDesk>(
      config_, tables_.get(), accounts,
      [this](const std::string& id, int type, const std::string& orderId) {
        Ref<ResponseImpl> r(new ResponseImpl(type, id));
        r->orderId = orderId;
        respond(id, r.get());
      },
      [this](const std::string& id, const std::string& text) { fail(id, text); });
  desk_->open(opening);
  bool managed;
  {
    std::lock_guard<std::mutex> lock(pubMu_);
    // The table manager is published only in BrokerTableManagerYes mode, and only then is its
    // listener told about table status changes.
    managed = tableMode_ == BrokerTableManagerYes;
    manager_ = managed ? tables_ : Ref<TableManagerImpl>();
    rules_ = Ref<LoginRulesImpl>(new LoginRulesImpl(config_));
    clockValid_ = true;
    clockRunning_ = true;
    speed_ = c.speed;
    // Starts the simulated clock at the replay start time, anchored to the current wall time.
    simAnchor_ = lastSim_ = start;
    wallAnchor_ = Clock::now();
  }
  if (managed) notifyManager(BrokerTablesLoading);
  {
    std::lock_guard<std::mutex> lock(mu_);
    // loginBusy_ is cleared before Connected is announced.
    loginBusy_ = false;
  }
  setStatus(BrokerStatusConnected);
  refreshTables(managed);
  liveTicks_ = 0;
  lostOnce_ = false;
  feedActive_ = true;
  scheduleNextTick();
  // The lose-after-time timer is tagged with this connection's generation, so a logout cancels it.
  if (c.faults.loseAfterMs > 0) after(c.faults.loseAfterMs, [this] { loseSession(); });
}

void SessionEngine::refreshTables(bool managed) {
  // Each table reports refreshing and then refreshed, table by table.
  for (int k = 0; k < BrokerTableCount; ++k) {
    // No data load is simulated, so each table moves straight from refreshing to refreshed.
    tables_->table(k)->setStatus(BrokerTableRefreshing);
    tables_->table(k)->setStatus(BrokerTableRefreshed);
  }
  tables_->setStatus(BrokerTablesLoaded);
  if (managed) notifyManager(BrokerTablesLoaded);
}

void SessionEngine::doLogout() {
  // A logout works from every state except disconnected, including connecting and waiting for a
  // trading session choice. The generation bump drops any pending login-delay, session-loss and
  // reconnect timers.
  const int s = status_.load();
  if (s == BrokerStatusDisconnected) return;
  {
    std::lock_guard<std::mutex> lock(mu_);
    ++generation_;
    loginBusy_ = false;
  }
  setStatus(BrokerStatusDisconnecting);
  feedActive_ = false;
  {
    std::lock_guard<std::mutex> lock(pubMu_);
    // Folds the elapsed wall time into lastSim_ before stopping the clock. clockValid_ stays true,
    // so serverTime keeps reporting that frozen time after the logout.
    if (clockValid_ && clockRunning_ && speed_ > 0)
      lastSim_ = std::max(lastSim_, simAnchor_ + static_cast<TimeMs>(
          std::chrono::duration<double, std::milli>(Clock::now() - wallAnchor_).count() * speed_));
    clockRunning_ = false;
    manager_ = Ref<TableManagerImpl>();
    rules_ = Ref<LoginRulesImpl>();
    descriptors_.clear();
  }
  desk_.reset();
  // The table listeners go before status 0 is announced: a client that sees it may destroy them.
  if (tables_) {
    tables_->setStatus(BrokerTablesWaiting);
    for (int k = 0; k < BrokerTableCount; ++k) tables_->table(k)->releaseListeners();
    tables_ = Ref<TableManagerImpl>();
  }
  setStatus(BrokerStatusDisconnected);
  // The feeds, histories and config are cleared after Disconnected is announced. The desk and
  // tables are gone before that.
  feeds_.clear();
  histories_.clear();
  config_.reset();
  user_ = nullptr;
}

void SessionEngine::loseSession() {
  // lostOnce_ is reset only by connect, so one connection loses its session at most once. A
  // reconnect does not re-arm the time-based or tick-based loss.
  if (status_.load() != BrokerStatusConnected || lostOnce_) return;
  lostOnce_ = true;
  feedActive_ = false;
  {
    std::lock_guard<std::mutex> lock(pubMu_);
    if (speed_ > 0)
      lastSim_ = std::max(lastSim_, simAnchor_ + static_cast<TimeMs>(
          std::chrono::duration<double, std::milli>(Clock::now() - wallAnchor_).count() * speed_));
    clockRunning_ = false;
  }
  setStatus(BrokerStatusSessionLost);
  // A negative reconnectAfterMs leaves the session lost until a logout.
  if (config_->faults.reconnectAfterMs >= 0) after(config_->faults.reconnectAfterMs, [this] { reconnect(); });
}

void SessionEngine::reconnect() {
  if (status_.load() != BrokerStatusSessionLost) return;
  setStatus(BrokerStatusReconnecting);
  {
    std::lock_guard<std::mutex> lock(pubMu_);
    // The simulated clock resumes from the time it froze at. For example, a loss at simulated time
    // T followed by 10 seconds of wall time still reads T right after the reconnect.
    simAnchor_ = lastSim_;
    wallAnchor_ = Clock::now();
    clockRunning_ = true;
  }
  setStatus(BrokerStatusConnected);
  bool managed;
  {
    std::lock_guard<std::mutex> lock(pubMu_);
    managed = tableMode_ == BrokerTableManagerYes;
  }
  refreshTables(managed);  // a reconnected client sees its tables refreshed as after a login
  feedActive_ = true;
  scheduleNextTick();
}

// ---- session thread: prices ----

TimeMs SessionEngine::simNow() {
  // Computes the same extrapolation as serverTime, but in milliseconds, for use on the session
  // thread.
  std::lock_guard<std::mutex> lock(pubMu_);
  if (!clockRunning_ || speed_ == 0) return lastSim_;
  return std::max(lastSim_, simAnchor_ + static_cast<TimeMs>(
      std::chrono::duration<double, std::milli>(Clock::now() - wallAnchor_).count() * speed_));
}

void SessionEngine::scheduleNextTick() {
  if (!feedActive_) return;
  // Finds the earliest pending tick across all feeds.
  TimeMs next = std::numeric_limits<TimeMs>::max();
  for (const PriceFeed& f : feeds_)
    if (f.hasNext()) next = std::min(next, f.nextTime());
  if (next == std::numeric_limits<TimeMs>::max()) {
    feedActive_ = false;  // every tick file has ended
    return;
  }
  std::lock_guard<std::mutex> lock(pubMu_);
  if (speed_ == 0) {
    nextDue_ = Clock::time_point::min();
  } else {
    // Maps the next simulated time to wall time. For example, with simAnchor_ at 0, next at 3000
    // and speed 2, the tick is due 1500 ms after wallAnchor_. A negative result is clamped to 0,
    // so an overdue tick is due at once.
    const double wallMs = static_cast<double>(next - simAnchor_) / speed_;
    nextDue_ = wallAnchor_ + std::chrono::microseconds(static_cast<int64_t>(std::max(0.0, wallMs) * 1000));
  }
}

void SessionEngine::deliverTick() {
  size_t best = feeds_.size();
  TimeMs bestTime = std::numeric_limits<TimeMs>::max();
  // The strict < means that when two feeds tie, the tick from the lower index goes first.
  for (size_t i = 0; i < feeds_.size(); ++i)
    if (feeds_[i].hasNext() && feeds_[i].nextTime() < bestTime) {
      bestTime = feeds_[i].nextTime();
      best = i;
    }
  if (best == feeds_.size()) {
    feedActive_ = false;
    return;
  }
  const Tick tick = feeds_[best].next();
  histories_[best].add(tick);
  {
    std::lock_guard<std::mutex> lock(pubMu_);
    // Moves the clock up to the tick's time, so simulated time never reads earlier than a
    // delivered tick, even when delivery runs late.
    lastSim_ = std::max(lastSim_, tick.time);
  }
  desk_->onTick(best, tick, simNow());
  ++liveTicks_;
  const ServerConfig& c = *config_;
  // Reaching maxTicks stops the feed, but the session stays connected.
  if (c.maxTicks > 0 && liveTicks_ >= c.maxTicks) feedActive_ = false;
  if (c.faults.loseAfterTicks > 0 && liveTicks_ >= c.faults.loseAfterTicks) loseSession();
  // Does nothing when the tick limit or a session loss has just cleared feedActive_.
  scheduleNextTick();
}

// ---- session thread: requests ----

void SessionEngine::respond(const std::string& requestId, IBrokerResponse* response) {
  responseListeners_.forEach([&](IBrokerResponseListener* l) { l->onRequestCompleted(requestId.c_str(), response); });
}

void SessionEngine::fail(const std::string& requestId, const std::string& text) {
  responseListeners_.forEach([&](IBrokerResponseListener* l) { l->onRequestFailed(requestId.c_str(), text.c_str()); });
}

void SessionEngine::failAll(RequestImpl* request, const std::string& text) {
  // For a request with children, each child fails under its own id. Otherwise the request itself
  // fails.
  if (request->children.empty()) return fail(request->id(), text);
  for (const Ref<RequestImpl>& child : request->children) fail(child->id(), text);
}

void SessionEngine::process(RequestImpl* request) {
  const int s = status_.load();
  if (s != BrokerStatusConnected)
    return failAll(request, s == BrokerStatusSessionLost || s == BrokerStatusReconnecting ? "Session lost"
                                                                                          : "Not connected");
  const double share = config_->faults.refuseShare;
  // Shifting right by 11 keeps 53 random bits, and dividing scales them into a fraction below 1.
  // For example, a share of 0.25 refuses about one request in four. A value is drawn only when
  // share is above 0, and snapshots can be refused too.
  if (share > 0 && static_cast<double>(splitmix(faultRng_) >> 11) / 9007199254740992.0 < share)
    return failAll(request, "Request refused by the server");
  if (request->kind() == RequestImpl::Snapshot) return snapshot(request);
  desk_->execute(request, simNow());
}

void SessionEngine::snapshot(RequestImpl* request) {
  const ServerConfig& c = *config_;
  size_t i = 0;
  while (i < c.instruments.size() && c.instruments[i].symbol != request->instrument) ++i;
  if (i == c.instruments.size()) return fail(request->id(), "Unknown instrument: " + request->instrument);
  // A zero from or to leaves that end of the range open, so the order check applies only when both
  // are given.
  if (request->from > 0 && request->to > 0 && request->to < request->from)
    return fail(request->id(), "The range ends before it starts");
  Ref<ResponseImpl> r(new ResponseImpl(BrokerResponseMarketDataSnapshot, request->id()));
  // Flags the response as holding ticks when the requested timeframe unit is ticks.
  r->ticks = request->timeframe.unit == BrokerTimeframeTick;
  r->bars = histories_[i].snapshot(request->timeframe, request->from > 0 ? fromOle(request->from) : 0,
                                   request->to > 0 ? fromOle(request->to) : 0, request->skipWeekends, request->maxBars);
  respond(request->id(), r.get());
}

}  // namespace brokersim
