#pragma once
#include "brokerapi/BrokerTypes.h"

class IBrokerTable;
class IBrokerTableManager;

class IBrokerTableManagerListener : public IBrokerAddRef {
 public:
  virtual void onStatusChanged(int status, IBrokerTableManager* manager) = 0;  // BrokerTableManagerStatus
};

// The live tables of one connection.
class IBrokerTableManager : public IBrokerAddRef {
 public:
  virtual int getStatus() = 0;  // BrokerTableManagerStatus
  // The table of kind BrokerTable, or null for an unknown kind.
  virtual IBrokerTable* getTable(int kind) = 0;
};
