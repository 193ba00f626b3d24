/*
 * Declares the request side of the simulated broker API: value maps holding typed parameters keyed
 * by an int, a table of timeframe definitions, the two kinds of request, and the factory that
 * makes them. A caller fills a ValueMapImpl through the set calls, possibly nesting child maps,
 * and passes it to the factory to get an order request. Snapshot requests instead carry an
 * instrument, a timeframe, a bar limit and a time range, the range being supplied by a second
 * factory call. Every object is reference counted through RefCounted.
 */
#pragma once
#include <map>
#include <string>
#include <vector>

#include "RefCounted.h"
#include "SimTime.h"
#include "brokerapi/IBrokerRequest.h"

namespace brokersim {

// One stored parameter; kind tells which of the four value fields the parameter was stored in.
struct ParamValue {
  enum Kind { Text, Real, Integer, Boolean } kind = Text;
  std::string text;
  double real = 0;
  int integer = 0;
  bool boolean = false;
};

class ValueMapImpl : public RefCounted<IBrokerValueMap> {
 public:
  void setString(int param, const char* value) override;
  void setDouble(int param, double value) override;
  void setInt(int param, int value) override;
  void setBoolean(int param, bool value) override;
  void appendChild(IBrokerValueMap* child) override;
  int getChildrenCount() override { return static_cast<int>(children_.size()); }
  IBrokerValueMap* getChild(int index) override;

  // Typed reads for the simulator: a real that is whole reads as an integer, an integer as a real.
  bool has(int param) const { return values_.count(param) != 0; }
  bool text(int param, std::string& out) const;
  bool real(int param, double& out) const;
  bool integer(int param, int& out) const;
  bool boolean(int param, bool& out) const;
  const std::vector<Ref<ValueMapImpl>>& children() const { return children_; }
  Ref<ValueMapImpl> clone() const;

 private:
  // One entry per parameter id, kept in id order by std::map.
  std::map<int, ParamValue> values_;
  std::vector<Ref<ValueMapImpl>> children_;
};

// One row of the timeframe table that timeframes() returns and findTimeframe searches by id.
struct TimeframeDef {
  const char* id;
  int unit;  // BrokerTimeframeUnit
  int size;
  int queryDepth;
};
const std::vector<TimeframeDef>& timeframes();
const TimeframeDef* findTimeframe(const std::string& id);

class RequestImpl : public RefCounted<IBrokerRequest> {
 public:
  enum Kind { Order, Snapshot };
  RequestImpl(Kind kind, std::string command);
  const char* getRequestID() override { return id_.c_str(); }
  int getChildrenCount() override { return static_cast<int>(children.size()); }
  IBrokerRequest* getChildRequest(int index) override;

  const std::string& id() const { return id_; }
  Kind kind() const { return kind_; }
  const std::string& command() const { return command_; }
  Ref<ValueMapImpl> map;  // order requests: the fields, copied when the request was made
  std::vector<Ref<RequestImpl>> children;
  // snapshot requests
  std::string instrument;
  // A copy of the table row, not a pointer into it; it stays zero-initialized on order requests.
  TimeframeDef timeframe{};
  int maxBars = 0;
  double from = 0, to = 0;  // OLE, UTC; 0 = open
  bool skipWeekends = false;

 private:
  // Fixed at construction, so the pointer getRequestID hands out from id_ stays valid for the
  // request's whole life.
  const Kind kind_;
  const std::string command_;
  const std::string id_;
};

class RequestFactoryImpl : public RefCounted<IBrokerRequestFactory> {
 public:
  IBrokerValueMap* createValueMap() override { return new ValueMapImpl; }
  IBrokerRequest* createOrderRequest(IBrokerValueMap* valueMap) override;
  const char* getLastError() override;
  IBrokerTimeframeCollection* getTimeframeCollection() override;
  IBrokerRequest* createMarketDataSnapshotRequestInstrument(const char* instrument, IBrokerTimeframe* timeframe,
                                                             int maxBars) override;
  void fillMarketDataSnapshotRequestTime(IBrokerRequest* request, double from, double to, bool skipWeekends,
                                         int openPriceMode) override;
};

}  // namespace brokersim
