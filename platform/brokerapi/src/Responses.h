/*
 * Declares the one response class that answers every request kind, with the fields of all kinds
 * side by side and getType saying which of them apply, plus the factory that wraps a response in a
 * typed reader. The type and request id are fixed at construction; the public fields are filled by
 * whoever builds the response.
 */
#pragma once
#include <map>
#include <string>
#include <vector>

#include "PriceHistory.h"
#include "RefCounted.h"
#include "brokerapi/IBrokerResponse.h"

namespace brokersim {

// An answer to one request; immutable once made.
class ResponseImpl : public RefCounted<IBrokerResponse> {
 public:
  ResponseImpl(int type, std::string requestId) : type_(type), requestId_(std::move(requestId)) {}
  int getType() override { return type_; }
  const char* getRequestID() override { return requestId_.c_str(); }

  std::string orderId;                                              // order responses
  std::vector<Bar> bars;                                            // snapshot responses
  // When set, bars holds ticks rather than bars; the snapshot reader reports this as isBar()
  // returning false.
  bool ticks = false;
  std::vector<std::pair<std::string, std::string>> properties;      // system properties

 private:
  const int type_;
  const std::string requestId_;
};

class ResponseReaderFactoryImpl : public RefCounted<IBrokerResponseReaderFactory> {
 public:
  IBrokerOrderResponseReader* createOrderResponseReader(IBrokerResponse* response) override;
  IBrokerMarketDataSnapshotResponseReader* createMarketDataSnapshotReader(IBrokerResponse* response) override;
  IBrokerSystemPropertiesReader* createSystemPropertiesReader(IBrokerResponse* response) override;
};

}  // namespace brokersim
