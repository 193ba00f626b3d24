/*
 * Owns the table of each kind for one connection plus an overall status kept atomic, so any thread
 * reads it without a lock. API callers get counted references through getTable; the session side
 * uses table(), which adds none and checks no range.
 */
#pragma once
#include <atomic>

#include "RefCounted.h"
#include "TableImpl.h"
#include "brokerapi/IBrokerTableManager.h"

namespace brokersim {

// The seven tables of one connection.
class TableManagerImpl : public RefCounted<IBrokerTableManager> {
 public:
  TableManagerImpl();
  int getStatus() override { return status_.load(); }
  IBrokerTable* getTable(int kind) override;

  TableImpl* table(int kind) { return tables_[kind].get(); }  // no new reference
  void setStatus(int status) { status_.store(status); }

 private:
  ~TableManagerImpl() override;
  Ref<TableImpl> tables_[BrokerTableCount];
  std::atomic<int> status_{BrokerTablesWaiting};
};

}  // namespace brokersim
