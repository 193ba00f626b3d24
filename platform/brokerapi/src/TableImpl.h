#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "ListenerList.h"
#include "RefCounted.h"
#include "brokerapi/IBrokerTable.h"

namespace brokersim {

struct Cell {
  int i = 0;
  double d = 0;
  bool b = false;
  std::string s;
};
using Cells = std::vector<Cell>;

struct RowSlot {
  Cells cells;  // guarded by the owning table's mutex
  uint64_t seq;
};

// One live table. The session thread changes it (insert/update/remove/setStatus, which notify the
// listeners after the table's mutex is released); any thread reads it through the API.
class TableImpl : public RefCounted<IBrokerTable> {
 public:
  explicit TableImpl(int kind);

  int getType() override { return kind_; }
  int getStatus() override;
  int size() override;
  IBrokerRow* getRow(int index) override;
  IBrokerTableColumnCollection* getColumns() override;
  IBrokerRow* findRow(const char* id) override;
  void subscribeUpdate(int updateType, IBrokerTableListener* listener) override;
  void unsubscribeUpdate(int updateType, IBrokerTableListener* listener) override;
  void subscribeStatus(IBrokerTableListener* listener) override;
  void unsubscribeStatus(IBrokerTableListener* listener) override;
  IBrokerTableIterator* createIterator() override;
  bool getNextRow(IBrokerTableIterator* iterator, IBrokerRow*& row) override;
  bool getNextRowByColumnValue(const char* columnId, const void* value, IBrokerTableIterator* iterator,
                               IBrokerRow*& row) override;

  // Session-thread side.
  void insert(Cells cells);
  bool update(const std::string& id, const std::function<void(Cells&)>& change);
  bool remove(const std::string& id);
  void setStatus(int status);
  void clear();  // drops every row without notifying
  bool hasListeners(int updateType);

  bool read(const std::string& id, Cells& out);
  void readCell(const RowSlot& slot, int column, Cell& out);
  // Drops every listener (session end).
  void releaseListeners();

 private:
  ~TableImpl() override;
  void notify(int slot, const std::string& id, const std::shared_ptr<RowSlot>& row);

  const int kind_;
  std::mutex mu_;
  int status_ = BrokerTableInitial;                            // guarded by mu_
  std::map<uint64_t, std::shared_ptr<RowSlot>> rows_;          // guarded by mu_, by insertion order
  std::unordered_map<std::string, uint64_t> index_;            // guarded by mu_, row id to seq
  uint64_t nextSeq_ = 1;                                       // guarded by mu_
  ListenerList<IBrokerTableListener> listeners_[4];            // insert, update, delete, status
};

// A row object over a slot of a table (Rows.cpp).
IBrokerRow* makeRow(TableImpl* table, std::shared_ptr<RowSlot> slot);

}  // namespace brokersim
