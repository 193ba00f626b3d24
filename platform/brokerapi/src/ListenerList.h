#pragma once
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace brokersim {

// The subscribers of one kind of callback. The list holds one reference on each listener.
// Callers rely on this: once remove() (or clear()) has returned, the listener is never called or
// touched again, so it may be destroyed at once. remove() therefore waits for a call to that
// listener that is still running on the session thread; from inside a callback (on the calling
// thread itself) it cannot wait, and the reference taken for the call keeps the listener alive.
// Any thread may add and remove; forEach runs on the session thread.
template <class L>
class ListenerList {
 public:
  ListenerList() = default;
  ListenerList(const ListenerList&) = delete;
  ListenerList& operator=(const ListenerList&) = delete;
  ~ListenerList() { clear(); }

  void add(L* l) {
    if (l == nullptr) return;
    std::lock_guard<std::mutex> lock(mu_);
    if (std::find(list_.begin(), list_.end(), l) != list_.end()) return;
    l->addRef();
    list_.push_back(l);
  }

  void remove(L* l) {
    {
      std::unique_lock<std::mutex> lock(mu_);
      auto it = std::find(list_.begin(), list_.end(), l);
      if (it == list_.end()) return;
      list_.erase(it);
      waitIdle(lock, [&] { return std::find(calling_.begin(), calling_.end(), l) == calling_.end(); });
    }
    l->release();
  }

  void clear() {
    std::vector<L*> all;
    {
      std::unique_lock<std::mutex> lock(mu_);
      all.swap(list_);
      waitIdle(lock, [&] { return calling_.empty(); });
    }
    for (L* l : all) l->release();
  }

  bool empty() {
    std::lock_guard<std::mutex> lock(mu_);
    return list_.empty();
  }

  // Calls each listener subscribed now that is still subscribed when its turn comes.
  void forEach(const std::function<void(L*)>& call) {
    std::vector<L*> snapshot;
    {
      std::lock_guard<std::mutex> lock(mu_);
      snapshot = list_;
    }
    for (L* l : snapshot) {
      {
        std::lock_guard<std::mutex> lock(mu_);
        if (std::find(list_.begin(), list_.end(), l) == list_.end()) continue;
        l->addRef();
        calling_.push_back(l);
        callingThread_ = std::this_thread::get_id();
      }
      call(l);
      l->release();  // before the call is marked done: a waiting remove() must not race with it
      {
        std::lock_guard<std::mutex> lock(mu_);
        calling_.erase(std::find(calling_.begin(), calling_.end(), l));
        cv_.notify_all();
      }
    }
  }

 private:
  template <class Pred>
  void waitIdle(std::unique_lock<std::mutex>& lock, Pred idle) {  // REQUIRES: mu_ held
    if (!calling_.empty() && callingThread_ == std::this_thread::get_id()) return;
    cv_.wait(lock, idle);
  }

  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<L*> list_;                // guarded by mu_
  std::vector<L*> calling_;             // guarded by mu_; listeners whose call is running (nested calls stack)
  std::thread::id callingThread_;       // guarded by mu_; the thread making those calls
};

}  // namespace brokersim
