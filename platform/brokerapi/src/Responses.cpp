/*
 * Wraps typed responses in reader objects. Each create call goes through as(), which downcasts
 * only when getType matches the wanted type, and returns null for a null or mismatched response.
 * The reader keeps its own Ref to the response and reads straight from its public fields. Snapshot
 * reads with an index out of range give 0, and property reads out of range give null.
 */
#include "Responses.h"

namespace brokersim {
namespace {

// Readers hold their response, which never changes, so they need no lock.
class OrderReader : public RefCounted<IBrokerOrderResponseReader> {
 public:
  explicit OrderReader(ResponseImpl* r) : r_(Ref<ResponseImpl>::share(r)) {}
  const char* getOrderID() override { return r_->orderId.c_str(); }

 private:
  Ref<ResponseImpl> r_;
};

class SnapshotReader : public RefCounted<IBrokerMarketDataSnapshotResponseReader> {
 public:
  explicit SnapshotReader(ResponseImpl* r) : r_(Ref<ResponseImpl>::share(r)) {}
  int size() override { return static_cast<int>(r_->bars.size()); }
  // Ticks and bars share the same bars vector and the same getters; only this flag tells them
  // apart.
  bool isBar() override { return !r_->ticks; }
  // Bar start times go through toOle to give the OLE date the API uses; an i outside [0, size)
  // gives 0 here and in every getter below.
  double getDate(int i) override { return ok(i) ? toOle(r_->bars[i].start) : 0; }
  double getBidOpen(int i) override { return ok(i) ? r_->bars[i].bidOpen : 0; }
  double getBidHigh(int i) override { return ok(i) ? r_->bars[i].bidHigh : 0; }
  double getBidLow(int i) override { return ok(i) ? r_->bars[i].bidLow : 0; }
  double getBidClose(int i) override { return ok(i) ? r_->bars[i].bidClose : 0; }
  double getAskOpen(int i) override { return ok(i) ? r_->bars[i].askOpen : 0; }
  double getAskHigh(int i) override { return ok(i) ? r_->bars[i].askHigh : 0; }
  double getAskLow(int i) override { return ok(i) ? r_->bars[i].askLow : 0; }
  double getAskClose(int i) override { return ok(i) ? r_->bars[i].askClose : 0; }
  int getVolume(int i) override { return ok(i) ? r_->bars[i].volume : 0; }

 private:
  bool ok(int i) const { return i >= 0 && i < static_cast<int>(r_->bars.size()); }
  Ref<ResponseImpl> r_;
};

class PropertiesReader : public RefCounted<IBrokerSystemPropertiesReader> {
 public:
  explicit PropertiesReader(ResponseImpl* r) : r_(Ref<ResponseImpl>::share(r)) {}
  int size() override { return static_cast<int>(r_->properties.size()); }
  // Keys and values come back in stored order; the pointers stay valid while this reader holds the
  // response.
  const char* getKey(int i) override { return i >= 0 && i < size() ? r_->properties[i].first.c_str() : nullptr; }
  const char* getValue(int i) override { return i >= 0 && i < size() ? r_->properties[i].second.c_str() : nullptr; }
  // Linear scan in stored order, so the first match wins if a key appears twice; a null key
  // matches nothing.
  const char* findProperty(const char* key) override {
    for (const auto& p : r_->properties)
      if (key != nullptr && p.first == key) return p.second.c_str();
    return nullptr;
  }

 private:
  Ref<ResponseImpl> r_;
};

// The static_cast depends on every response carrying one of these types being a ResponseImpl.
ResponseImpl* as(IBrokerResponse* r, int type) {
  return r != nullptr && r->getType() == type ? static_cast<ResponseImpl*>(r) : nullptr;
}

}  // namespace

IBrokerOrderResponseReader* ResponseReaderFactoryImpl::createOrderResponseReader(IBrokerResponse* response) {
  ResponseImpl* r = as(response, BrokerResponseCreateOrder);
  // Command responses are read through the same order reader as create-order responses.
  if (r == nullptr) r = as(response, BrokerResponseCommand);
  return r ? new OrderReader(r) : nullptr;
}

IBrokerMarketDataSnapshotResponseReader* ResponseReaderFactoryImpl::createMarketDataSnapshotReader(
    IBrokerResponse* response) {
  ResponseImpl* r = as(response, BrokerResponseMarketDataSnapshot);
  return r ? new SnapshotReader(r) : nullptr;
}

IBrokerSystemPropertiesReader* ResponseReaderFactoryImpl::createSystemPropertiesReader(IBrokerResponse* response) {
  ResponseImpl* r = as(response, BrokerResponseSystemProperties);
  return r ? new PropertiesReader(r) : nullptr;
}

}  // namespace brokersim
