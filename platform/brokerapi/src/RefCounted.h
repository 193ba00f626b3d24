#pragma once
#include <atomic>

namespace brokersim {

// The reference count every object of the API carries; it starts at 1 for the creator.
template <class I>
class RefCounted : public I {
 public:
  long addRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
  long release() override {
    long n = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (n == 0) delete this;
    return n;
  }

 protected:
  RefCounted() = default;
  ~RefCounted() override = default;
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;

 private:
  std::atomic<long> refs_{1};
};

// Holds one reference for the scope of a call.
template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* p) : p_(p) {}  // adopts a new reference
  Ref(const Ref& o) : p_(o.p_) { if (p_) p_->addRef(); }
  Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  Ref& operator=(Ref o) { std::swap(p_, o.p_); return *this; }
  ~Ref() { if (p_) p_->release(); }
  static Ref share(T* p) { if (p) p->addRef(); return Ref(p); }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  T* detach() { T* p = p_; p_ = nullptr; return p; }

 private:
  T* p_ = nullptr;
};

}  // namespace brokersim
