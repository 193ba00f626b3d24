/*
 * Shared test fixtures for the session simulator. ServerDir makes a scratch folder for a Hosts.cfg
 * and tick files, and baseHosts builds the standard configuration text into which tests splice
 * their own keys. Recorder implements every listener interface and stores each callback as an
 * Event, with the thread it ran on, under a mutex; tests block on its condition variable until a
 * predicate over the events holds. Connection wires a new session to a Recorder before login and
 * logs out and unsubscribes on destruction. sendOrder and offerId wrap the factory and
 * table-manager reference handling that order tests need.
 */
#pragma once
// Shared helpers of the simulator tests: a scratch server folder and a listener that records
// every callback with the thread it ran on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "brokerapi/BrokerApi.h"

namespace simtest {

// A temporary folder holding a Hosts.cfg and its tick files.
class ServerDir {
 public:
  ServerDir() {
    char tmpl[] = "/tmp/brokersim-XXXXXX";
    // mkdtemp replaces the XXXXXX with a unique suffix and creates the folder, so parallel tests
    // do not share files.
    dir_ = mkdtemp(tmpl);
  }
  // Deletes the folder and everything written into it when the test scope ends.
  ~ServerDir() { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string write(const std::string& name, const std::string& text) const {
    std::string path = dir_ + "/" + name;
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the path is returned.
    std::ofstream(path) << text;
    return path;
  }
  // The returned path is what tests pass to login as the URL.
  std::string hosts(const std::string& text) const { return write("Hosts.cfg", text); }
  const std::string& path() const { return dir_; }

 private:
  std::string dir_;
};

// A server with one user "demo"/"secret" on connection "Demo", two accounts and three instruments.
// `extra` is appended, so a test can add sections or override keys of its own sections.
inline std::string baseHosts(const std::string& server = "speed = max\nmax_ticks = 0\n", const std::string& extra = "") {
  // The server string goes into the [server] section after the fixed keys, and extra comes after
  // the instruments, so a later key can redefine an earlier one.
  return "[server]\n"
         "name = Test server\n"
         "connections = Demo, Real\n"
         "base_currency = USD\n"
         "start = 2026-03-04 12:00:00\n"
         "history_days = 1\n"
         "seed = 7\n" +
         server +
         "\n[user demo]\npassword = secret\n"
         "\n[account 1001]\nbalance = 10000\nbase_unit_size = 1000\n"
         "\n[account 1002]\nbalance = 5000\nbase_unit_size = 10000\nmaintenance_type = N\n"
         "\n[instrument EUR/USD]\nprice = 1.1\ndigits = 5\npoint_size = 0.0001\nmmr = 20\nemr = 25\nlmr = 10\n"
         "\n[instrument USD/JPY]\nprice = 150\ndigits = 3\npoint_size = 0.01\nmmr = 20\n"
         "\n[instrument GBP/USD]\nprice = 1.27\ndigits = 5\npoint_size = 0.0001\n" +
         extra;
}

struct Event {
  std::string kind;  // status, loginFailed, managerStatus, tableStatus, added, changed, deleted, completed, failed
  int value = 0;     // status, table kind or response type
  std::string id;    // row id or request id
  std::string text;  // failure text, order status, order id...
  std::thread::id thread;
};

// Records every callback. On status 3 it subscribes to every table, as a bridge would.
class Recorder : public IBrokerSessionStatus,
                 public IBrokerResponseListener,
                 public IBrokerTableListener,
                 public IBrokerTableManagerListener {
 public:
  // With recordOffers false, offer row callbacks are dropped, so tick traffic does not crowd out
  // other events.
  explicit Recorder(IBrokerSession* session, bool recordOffers = true) : session_(session), offers_(recordOffers) {}

  // The count is kept but never triggers deletion, because the Recorder is always a member owned
  // by a Connection.
  long addRef() override { return ++refs_; }
  long release() override { return --refs_; }

  void onSessionStatusChanged(int status) override {
    // The guard limits subscription to the first Connected status, so a repeated status cannot
    // subscribe the tables twice.
    if (status == BrokerStatusConnected && !subscribed_) {
      subscribed_ = true;
      IBrokerTableManager* m = session_->getTableManager();
      if (m != nullptr) {
        for (int k = 0; k < BrokerTableCount; ++k) {
          IBrokerTable* t = m->getTable(k);
          t->subscribeStatus(this);
          // Subscribes to every update type from 0 through BrokerUpdateDelete on each table.
          for (int u = 0; u <= BrokerUpdateDelete; ++u) t->subscribeUpdate(u, this);
          t->release();
        }
        m->release();
      }
    }
    // The status is recorded after the subscriptions are made, so a waiter that sees Connected can
    // rely on them.
    add("status", status, "", "");
  }
  void onLoginFailed(const char* error) override { add("loginFailed", 0, "", error); }
  void onStatusChanged(int status, IBrokerTableManager*) override { add("managerStatus", status, "", ""); }
  void onStatusChanged(int status) override { add("tableStatus", status, "", ""); }
  void onAdded(const char* id, IBrokerRow* row) override { addRow("added", id, row); }
  void onChanged(const char* id, IBrokerRow* row) override { addRow("changed", id, row); }
  void onDeleted(const char* id, IBrokerRow* row) override { addRow("deleted", id, row); }
  void onRequestCompleted(const char* id, IBrokerResponse* response) override {
    std::string orderId;
    IBrokerResponseReaderFactory* f = session_->getResponseReaderFactory();
    // Only responses that the factory can read as order responses contribute an order id; all
    // others record an empty text.
    if (IBrokerOrderResponseReader* r = f->createOrderResponseReader(response)) {
      orderId = r->getOrderID();
      r->release();
    }
    f->release();
    add("completed", response->getType(), id, orderId);
  }
  void onRequestFailed(const char* id, const char* error) override { add("failed", 0, id, error); }
  void onTablesUpdates(IBrokerResponse*) override {}

  // Waits until `pred` holds over the events so far; false after the deadline.
  bool waitFor(const std::function<bool(const std::vector<Event>&)>& pred, int ms = 5000) {
    std::unique_lock<std::mutex> lock(mu_);
    return cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return pred(events_); });
  }
  bool waitStatus(int status, int ms = 5000) {
    return waitFor([&](const std::vector<Event>& es) { return find(es, "status", status) >= 0; }, ms);
  }
  bool waitRequest(const std::string& id, int ms = 5000) {
    return waitFor([&](const std::vector<Event>& es) {
      for (const Event& e : es)
        if ((e.kind == "completed" || e.kind == "failed") && e.id == id) return true;
      return false;
    }, ms);
  }
  std::vector<Event> events() {
    std::lock_guard<std::mutex> lock(mu_);
    return events_;
  }
  std::vector<int> statuses() {
    std::vector<int> out;
    for (const Event& e : events())
      if (e.kind == "status") out.push_back(e.value);
    return out;
  }
  // The returned pointer points into the vector passed in, so it stays valid only while that copy
  // lives.
  const Event* request(const std::vector<Event>& es, const std::string& id) {
    for (const Event& e : es)
      if ((e.kind == "completed" || e.kind == "failed") && e.id == id) return &e;
    return nullptr;
  }
  // Returns the index of the first event at or after from whose kind and value both match, or -1.
  static int find(const std::vector<Event>& es, const std::string& kind, int value, size_t from = 0) {
    for (size_t i = from; i < es.size(); ++i)
      if (es[i].kind == kind && es[i].value == value) return static_cast<int>(i);
    return -1;
  }

 private:
  void addRow(const char* kind, const char* id, IBrokerRow* row) {
    int table = row->getTableType();
    // Offer rows are skipped only when offer recording is off; other tables are always recorded.
    if (table == BrokerTableOffers && !offers_) return;
    std::string text;
    // Only order rows contribute text, namely their status; other rows record an empty text.
    if (auto* o = brokerRowAs<IBrokerOrderRow>(row)) text = o->getStatus();
    add(kind, table, id, text);
  }
  void add(const char* kind, int value, std::string id, std::string text) {
    Event e;
    e.kind = kind;
    e.value = value;
    e.id = std::move(id);
    e.text = std::move(text);
    // The calling thread is stored so tests can check where callbacks run.
    e.thread = std::this_thread::get_id();
    {
      std::lock_guard<std::mutex> lock(mu_);
      events_.push_back(std::move(e));
    }
    // Notifies after the lock is released, so woken waiters do not block on the mutex just taken.
    cv_.notify_all();
  }

  IBrokerSession* session_;
  const bool offers_;
  std::atomic<long> refs_{0};
  std::atomic<bool> subscribed_{false};
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<Event> events_;
};

// A session with a recorder subscribed to its status and responses, in table-manager mode.
class Connection {
 public:
  // session is declared before recorder, so it is created first and the recorder receives a valid
  // pointer.
  explicit Connection(bool recordOffers = true)
      : session(BrokerTransport::createSession()), recorder(session, recordOffers) {
    session->subscribeSessionStatus(&recorder);
    session->subscribeResponse(&recorder);
    // The recorder also listens to the table manager, so managerStatus events start from the first
    // one after login.
    session->useTableManager(BrokerTableManagerYes, &recorder);
  }
  ~Connection() {
    // A connected session is logged out and waited on, for up to 5 seconds, until the last event
    // is Disconnected, so no callback reaches the recorder after it is destroyed.
    if (session->getSessionStatus() != BrokerStatusDisconnected) {
      session->logout();
      recorder.waitFor([](const std::vector<Event>& es) {
        return !es.empty() && es.back().kind == "status" && es.back().value == BrokerStatusDisconnected;
      }, 5000);
    }
    session->unsubscribeSessionStatus(&recorder);
    session->unsubscribeResponse(&recorder);
    session->release();
  }
  bool login(const std::string& url, const char* user = "demo", const char* password = "secret",
             const char* connection = "Demo") {
    // True only if login is accepted and Connected is reported within the recorder's default 5
    // seconds.
    return session->login(user, password, url.c_str(), connection) && recorder.waitStatus(BrokerStatusConnected);
  }

  IBrokerSession* session;
  Recorder recorder;
};

// Builds and sends a request from a value map filled by `fill`; returns the request id ("" when
// the factory refused the map, with its error in `error`).
inline std::string sendOrder(IBrokerSession* s, const std::function<void(IBrokerValueMap*)>& fill,
                             std::string* error = nullptr) {
  // Every factory, map and request obtained here is released before return; the request is
  // released only after sendRequest.
  IBrokerRequestFactory* f = s->getRequestFactory();
  IBrokerValueMap* m = f->createValueMap();
  fill(m);
  IBrokerRequest* r = f->createOrderRequest(m);
  std::string id;
  if (r != nullptr) {
    id = r->getRequestID();
    s->sendRequest(r);
    r->release();
  } else if (error != nullptr) {
    *error = f->getLastError();
  }
  m->release();
  f->release();
  return id;
}

// Returns the id of the first offer row whose Instrument matches, or an empty string when none
// does.
inline std::string offerId(IBrokerSession* s, const char* instrument) {
  IBrokerTableManager* m = s->getTableManager();
  IBrokerTable* t = m->getTable(BrokerTableOffers);
  IBrokerTableIterator* it = t->createIterator();
  IBrokerRow* row = nullptr;
  std::string id;
  if (t->getNextRowByColumnValue("Instrument", instrument, it, row)) {
    id = row->getID();
    row->release();
  }
  it->release();
  t->release();
  m->release();
  return id;
}

}  // namespace simtest
