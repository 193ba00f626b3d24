#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ListenerList.h"
#include "LoginRulesImpl.h"
#include "PriceFeed.h"
#include "PriceHistory.h"
#include "Requests.h"
#include "Responses.h"
#include "ServerConfig.h"
#include "TableManagerImpl.h"
#include "TradingDesk.h"
#include "brokerapi/IBrokerResponse.h"
#include "brokerapi/IBrokerSession.h"

namespace brokersim {

// The simulated server behind one session. One thread of its own (the session thread) does all
// the work: login steps, requests, price ticks, faults, and every callback. API calls from other
// threads only queue work or read published state.
class SessionEngine : public std::enable_shared_from_this<SessionEngine> {
 public:
  SessionEngine();
  ~SessionEngine();
  void start();
  // Stops the session thread; safe from inside a callback (the thread then ends on its own).
  void shutdown();

  bool login(const char* user, const char* password, const char* url, const char* connection);
  void logout();
  int status() const { return status_.load(); }
  void subscribeStatus(IBrokerSessionStatus* listener);
  void unsubscribeStatus(IBrokerSessionStatus* listener);
  void subscribeResponse(IBrokerResponseListener* listener);
  void unsubscribeResponse(IBrokerResponseListener* listener);
  IBrokerSessionDescriptorCollection* descriptors();
  void setTradingSession(const char* id, const char* pin);
  void send(IBrokerRequest* request);
  double serverTime();
  void useTableManager(int mode, IBrokerTableManagerListener* listener);
  IBrokerTableManager* tableManager();
  IBrokerLoginRules* loginRules();

 private:
  using Clock = std::chrono::steady_clock;
  struct Timer {
    Clock::time_point when;
    uint64_t seq, generation;
    std::function<void()> task;
  };

  void post(std::function<void()> task);
  void after(int ms, std::function<void()> task);  // dropped when the connection ends first
  void run();

  // Session thread.
  void doLogin(const std::string& user, const std::string& password, const std::string& url,
               const std::string& connection);
  void continueLogin();
  void doSelect(const std::string& id, const std::string& pin);
  void connect();
  void refreshTables(bool managed);
  void loginFailed(const std::string& text);
  void doLogout();
  void loseSession();
  void reconnect();
  void process(RequestImpl* request);
  void snapshot(RequestImpl* request);
  void failAll(RequestImpl* request, const std::string& text);
  void deliverTick();
  void scheduleNextTick();
  TimeMs simNow();
  void setStatus(int status);
  void notifyManager(int status);
  void respond(const std::string& requestId, IBrokerResponse* response);
  void fail(const std::string& requestId, const std::string& text);

  // Work queue; guarded by mu_.
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> tasks_;
  std::vector<Timer> timers_;  // a heap, earliest first
  uint64_t timerSeq_ = 0;
  uint64_t generation_ = 0;    // bumped when a connection attempt ends
  bool stop_ = false;
  bool loginBusy_ = false;

  // Published for API readers; guarded by pubMu_.
  std::mutex pubMu_;
  int tableMode_ = BrokerTableManagerNone;
  Ref<IBrokerTableManagerListener> managerListener_;
  Ref<TableManagerImpl> manager_;
  Ref<LoginRulesImpl> rules_;
  std::vector<TradingSessionConfig> descriptors_;
  bool clockValid_ = false, clockRunning_ = false;
  double speed_ = 1;
  TimeMs simAnchor_ = 0, lastSim_ = 0;
  Clock::time_point wallAnchor_;

  std::atomic<int> status_{BrokerStatusDisconnected};

  ListenerList<IBrokerSessionStatus> statusListeners_;
  ListenerList<IBrokerResponseListener> responseListeners_;

  // Session thread only.
  std::shared_ptr<ServerConfig> config_;
  const UserConfig* user_ = nullptr;
  Ref<TableManagerImpl> tables_;
  std::unique_ptr<TradingDesk> desk_;
  std::vector<PriceFeed> feeds_;
  std::vector<PriceHistory> histories_;
  bool feedActive_ = false;
  Clock::time_point nextDue_;
  long liveTicks_ = 0;
  bool lostOnce_ = false;
  uint64_t faultRng_ = 0;

  std::thread thread_;
};

}  // namespace brokersim
