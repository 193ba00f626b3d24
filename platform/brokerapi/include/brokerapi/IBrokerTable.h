#pragma once
#include "brokerapi/BrokerTypes.h"
#include "brokerapi/IBrokerRow.h"

// One column of a table.
class IBrokerTableColumn : public IBrokerAddRef {
 public:
  virtual const char* getID() = 0;
  virtual int getType() = 0;  // BrokerTableColumnType
  virtual int getIndex() = 0;
};

class IBrokerTableColumnCollection : public IBrokerAddRef {
 public:
  virtual int size() = 0;
  virtual IBrokerTableColumn* get(int index) = 0;  // null outside 0..size-1
  virtual IBrokerTableColumn* find(const char* id) = 0;  // case-insensitive; null when absent
};

// Listener of one table; which calls it gets depends on its subscriptions. Called on the
// session's thread. The row passed in is borrowed for the duration of the call (addRef to keep it).
class IBrokerTableListener : public IBrokerAddRef {
 public:
  virtual void onAdded(const char* rowId, IBrokerRow* row) = 0;
  virtual void onChanged(const char* rowId, IBrokerRow* row) = 0;
  virtual void onDeleted(const char* rowId, IBrokerRow* row) = 0;
  virtual void onStatusChanged(int status) = 0;  // BrokerTableStatus
};

// A position in a table. It survives inserts and deletions: the next row is always the first
// row inserted after the last one returned.
class IBrokerTableIterator : public IBrokerAddRef {
 public:
  virtual void reset() = 0;
};

// A live table. Thread-safe. Rows come in insertion order; a row object stays live (reads the
// current values) while held, and keeps its last values once deleted from the table.
class IBrokerTable : public IBrokerAddRef {
 public:
  virtual int getType() = 0;    // BrokerTable
  virtual int getStatus() = 0;  // BrokerTableStatus
  virtual int size() = 0;
  virtual IBrokerRow* getRow(int index) = 0;  // null outside 0..size-1
  virtual IBrokerTableColumnCollection* getColumns() = 0;
  virtual IBrokerRow* findRow(const char* id) = 0;  // by the table's id column; null when absent

  // updateType is BrokerTableUpdateType.
  virtual void subscribeUpdate(int updateType, IBrokerTableListener* listener) = 0;
  virtual void unsubscribeUpdate(int updateType, IBrokerTableListener* listener) = 0;
  virtual void subscribeStatus(IBrokerTableListener* listener) = 0;
  virtual void unsubscribeStatus(IBrokerTableListener* listener) = 0;

  virtual IBrokerTableIterator* createIterator() = 0;
  // The next row after the iterator's position; false (row null) at the end.
  virtual bool getNextRow(IBrokerTableIterator* iterator, IBrokerRow*& row) = 0;
  // The next row whose column (id, case-insensitive) equals the raw value, read as that column's
  // type (see BrokerTableColumnType); false at the end or for an unknown column.
  virtual bool getNextRowByColumnValue(const char* columnId, const void* value, IBrokerTableIterator* iterator,
                                       IBrokerRow*& row) = 0;
};
