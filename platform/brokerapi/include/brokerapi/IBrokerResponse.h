#pragma once
#include "brokerapi/BrokerTypes.h"

class IBrokerResponse : public IBrokerAddRef {
 public:
  virtual int getType() = 0;  // BrokerResponseType
  virtual const char* getRequestID() = 0;
};

// Hears the outcome of every request sent through the session. Called on the session's thread;
// the response passed in is borrowed for the duration of the call.
class IBrokerResponseListener : public IBrokerAddRef {
 public:
  virtual void onRequestCompleted(const char* requestId, IBrokerResponse* response) = 0;
  virtual void onRequestFailed(const char* requestId, const char* error) = 0;
  virtual void onTablesUpdates(IBrokerResponse* response) = 0;
};

class IBrokerOrderResponseReader : public IBrokerAddRef {
 public:
  virtual const char* getOrderID() = 0;
};

// Bars oldest first. A tick timeframe gives one "bar" per tick with open = high = low = close.
class IBrokerMarketDataSnapshotResponseReader : public IBrokerAddRef {
 public:
  virtual int size() = 0;
  virtual bool isBar() = 0;
  virtual double getDate(int index) = 0;  // the bar's start, UTC
  virtual double getBidOpen(int index) = 0;
  virtual double getBidHigh(int index) = 0;
  virtual double getBidLow(int index) = 0;
  virtual double getBidClose(int index) = 0;
  virtual double getAskOpen(int index) = 0;
  virtual double getAskHigh(int index) = 0;
  virtual double getAskLow(int index) = 0;
  virtual double getAskClose(int index) = 0;
  virtual int getVolume(int index) = 0;
};

class IBrokerSystemPropertiesReader : public IBrokerAddRef {
 public:
  virtual int size() = 0;
  virtual const char* getKey(int index) = 0;    // null outside 0..size-1
  virtual const char* getValue(int index) = 0;  // null outside 0..size-1
  virtual const char* findProperty(const char* key) = 0;  // exact key; null when absent
};

// Each reader is null when the response is of another type.
class IBrokerResponseReaderFactory : public IBrokerAddRef {
 public:
  virtual IBrokerOrderResponseReader* createOrderResponseReader(IBrokerResponse* response) = 0;
  virtual IBrokerMarketDataSnapshotResponseReader* createMarketDataSnapshotReader(IBrokerResponse* response) = 0;
  virtual IBrokerSystemPropertiesReader* createSystemPropertiesReader(IBrokerResponse* response) = 0;
};
