#pragma once
#include "brokerapi/BrokerTypes.h"

// The fields of one request, by request-parameter number (BrokerRequestParam), with child maps
// for compound requests. Not thread-safe; a map belongs to the thread that builds it.
class IBrokerValueMap : public IBrokerAddRef {
 public:
  virtual void setString(int param, const char* value) = 0;
  virtual void setDouble(int param, double value) = 0;
  virtual void setInt(int param, int value) = 0;
  virtual void setBoolean(int param, bool value) = 0;
  virtual void appendChild(IBrokerValueMap* child) = 0;  // holds the child
  virtual int getChildrenCount() = 0;
  virtual IBrokerValueMap* getChild(int index) = 0;  // null outside 0..count-1
};

// A request ready to send. Compound requests carry one child per sub-order; each child is
// answered under its own id.
class IBrokerRequest : public IBrokerAddRef {
 public:
  virtual const char* getRequestID() = 0;
  virtual int getChildrenCount() = 0;
  virtual IBrokerRequest* getChildRequest(int index) = 0;  // null outside 0..count-1
};

enum BrokerTimeframeUnit {
  BrokerTimeframeTick = 0,
  BrokerTimeframeMinute = 1,
  BrokerTimeframeHour = 2,
  BrokerTimeframeDay = 3,
  BrokerTimeframeWeek = 4,
  BrokerTimeframeMonth = 5
};

class IBrokerTimeframe : public IBrokerAddRef {
 public:
  virtual const char* getID() = 0;  // "t1", "m1", ..., "M1"
  virtual int getUnit() = 0;        // BrokerTimeframeUnit
  virtual int getSize() = 0;
  virtual int getQueryDepth() = 0;  // most bars one snapshot request returns
};

class IBrokerTimeframeCollection : public IBrokerAddRef {
 public:
  virtual int size() = 0;
  virtual IBrokerTimeframe* get(int index) = 0;  // null outside 0..size-1
  virtual IBrokerTimeframe* get(const char* id) = 0;  // exact id; null when absent
};

// Builds requests. Thread-safe; getLastError() answers for the calling thread.
class IBrokerRequestFactory : public IBrokerAddRef {
 public:
  virtual IBrokerValueMap* createValueMap() = 0;
  // Null when the map is malformed; getLastError() then says why.
  virtual IBrokerRequest* createOrderRequest(IBrokerValueMap* valueMap) = 0;
  virtual const char* getLastError() = 0;
  virtual IBrokerTimeframeCollection* getTimeframeCollection() = 0;
  // A snapshot request for at most maxBars bars (the timeframe's query depth at most); null
  // for a null instrument or timeframe (see getLastError()).
  virtual IBrokerRequest* createMarketDataSnapshotRequestInstrument(const char* instrument, IBrokerTimeframe* timeframe,
                                                                     int maxBars) = 0;
  // The range in UTC OLE dates; 0 for an open start (from) or "up to now" (to). Bars of an hour
  // and longer follow the trading day, which begins at 17:00 New York time. With skipWeekends no
  // bar (or tick) that starts between Friday 17:00 and Sunday 17:00 New York time is returned;
  // weeks and months are never left out. openPriceMode 0, the only mode: a bar opens at the price
  // of its first tick.
  virtual void fillMarketDataSnapshotRequestTime(IBrokerRequest* request, double from, double to, bool skipWeekends,
                                                 int openPriceMode) = 0;
};
