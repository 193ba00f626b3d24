// Ticks per second the broker simulator delivers to an Offers listener when it replays as fast as
// the listener takes them ("speed = max"). Each iteration logs in, times the delivery of a fixed
// number of ticks from the first to the last, and logs out.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>

#include "brokerapi/BrokerApi.h"

namespace {

constexpr long kTicks = 200000;

class Counter : public IBrokerTableListener, public IBrokerSessionStatus {
 public:
  explicit Counter(IBrokerSession* s) : session_(s) {}
  long addRef() override { return 1; }
  long release() override { return 1; }
  void onAdded(const char*, IBrokerRow*) override {}
  void onDeleted(const char*, IBrokerRow*) override {}
  void onStatusChanged(int) override {}
  void onLoginFailed(const char* error) override {
    std::lock_guard<std::mutex> lock(mu_);
    error_ = error;
    cv_.notify_all();
  }
  void onSessionStatusChanged(int status) override {
    if (status != BrokerStatusConnected) return;
    IBrokerTableManager* m = session_->getTableManager();
    IBrokerTable* t = m->getTable(BrokerTableOffers);
    t->subscribeUpdate(BrokerUpdateUpdate, this);
    t->release();
    m->release();
  }
  void onChanged(const char*, IBrokerRow* row) override {
    // Read what a price listener reads.
    IBrokerOfferRow* o = static_cast<IBrokerOfferRow*>(row);
    benchmark::DoNotOptimize(o->getBid() + o->getAsk() + o->getTime());
    if (count_ == 0) first_ = std::chrono::steady_clock::now();
    if (++count_ == kTicks) {
      std::lock_guard<std::mutex> lock(mu_);
      last_ = std::chrono::steady_clock::now();
      done_ = true;
      cv_.notify_all();
    }
  }
  // Seconds from the first tick to the last; negative on a failed login.
  double wait() {
    std::unique_lock<std::mutex> lock(mu_);
    cv_.wait(lock, [&] { return done_ || !error_.empty(); });
    return done_ ? std::chrono::duration<double>(last_ - first_).count() : -1;
  }
  const std::string& error() const { return error_; }

 private:
  IBrokerSession* session_;
  long count_ = 0;  // session thread only
  std::chrono::steady_clock::time_point first_, last_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool done_ = false;
  std::string error_;
};

std::string writeServer() {
  char tmpl[] = "/tmp/broker-bench-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::ofstream(dir + "/Hosts.cfg")
      << "[server]\nconnections = Demo\nspeed = max\nstart = 2026-03-04 12:00:00\nhistory_days = 0\n"
      << "max_ticks = " << kTicks << "\n"
      << "[user bench]\npassword = bench\n[account 1]\nbalance = 10000\n"
      << "[instrument EUR/USD]\nprice = 1.1\n[instrument USD/JPY]\nprice = 150\ndigits = 3\npoint_size = 0.01\n"
      << "[instrument GBP/USD]\nprice = 1.27\n";
  return dir;
}

void BM_BrokerTicksToListener(benchmark::State& state) {
  const std::string dir = writeServer();
  const std::string url = dir + "/Hosts.cfg";
  for (auto _ : state) {
    IBrokerSession* s = BrokerTransport::createSession();
    Counter counter(s);
    s->subscribeSessionStatus(&counter);
    s->useTableManager(BrokerTableManagerYes, nullptr);
    s->login("bench", "bench", url.c_str(), "Demo");
    double seconds = counter.wait();
    if (seconds < 0) state.SkipWithError(counter.error().c_str());
    else state.SetIterationTime(seconds);
    s->logout();
    s->unsubscribeSessionStatus(&counter);
    s->release();
  }
  state.SetItemsProcessed(state.iterations() * kTicks);
  std::system(("rm -rf '" + dir + "'").c_str());
}
BENCHMARK(BM_BrokerTicksToListener)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
