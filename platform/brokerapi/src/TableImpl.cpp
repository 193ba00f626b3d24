/*
 * Keeps the rows of one broker table and serves the public table interface over them. Rows live in
 * rows_, keyed by an insertion sequence number, while index_ maps each row id (the first cell) to
 * that number, so lookup by id, lookup by position and iteration all reach the same shared
 * RowSlot. The session thread writes through insert, update, remove and setStatus, which change
 * state under mu_ and only then call the listener lists; readers on any thread take mu_ and get
 * row objects built by makeRow over a shared slot. Iterators remember only the last sequence
 * number returned, so rows added or removed between calls leave them usable.
 */
#include "TableImpl.h"

#include <algorithm>
#include <cstring>

#include "TableSchema.h"

namespace brokersim {
namespace {

// Column object handed to API callers; it holds its own copy of the definition and its position,
// so it does not depend on the collection that created it.
class ColumnImpl : public RefCounted<IBrokerTableColumn> {
 public:
  ColumnImpl(const ColumnDef& def, int index) : def_(def), index_(index) {}
  const char* getID() override { return def_.id; }
  int getType() override { return def_.type; }
  int getIndex() override { return index_; }

 private:
  ColumnDef def_;
  int index_;
};

class ColumnCollectionImpl : public RefCounted<IBrokerTableColumnCollection> {
 public:
  explicit ColumnCollectionImpl(int kind) : kind_(kind) {}
  int size() override { return static_cast<int>(tableColumns(kind_).size()); }
  IBrokerTableColumn* get(int index) override {
    if (index < 0 || index >= size()) return nullptr;
    // Each call allocates a new column object for the caller; an out-of-range index gives nullptr.
    return new ColumnImpl(tableColumns(kind_)[index], index);
  }
  // findColumn returns -1 for an unknown or null id, which get turns into nullptr.
  IBrokerTableColumn* find(const char* id) override { return get(findColumn(kind_, id)); }

 private:
  int kind_;
};

class IteratorImpl : public RefCounted<IBrokerTableIterator> {
 public:
  void reset() override { last = 0; }
  // Starts at 0, below every sequence number because nextSeq_ begins at 1, so a fresh or reset
  // iterator begins at the first row.
  uint64_t last = 0;  // seq of the last row returned
};

// The type of the pointed-to value is chosen by the column type: int, double (dates too, as OLE
// values), bool, or a NUL-terminated string for string columns and any other type, compared by
// content.
bool cellEquals(int type, const Cell& c, const void* value) {
  switch (type) {
    case BrokerColumnInteger: return c.i == *static_cast<const int*>(value);
    case BrokerColumnDouble:
    case BrokerColumnDate: return c.d == *static_cast<const double*>(value);
    case BrokerColumnBoolean: return c.b == *static_cast<const bool*>(value);
    default: return c.s == static_cast<const char*>(value);
  }
}

}  // namespace

TableImpl::TableImpl(int kind) : kind_(kind) {}

TableImpl::~TableImpl() { releaseListeners(); }

void TableImpl::releaseListeners() {
  for (auto& l : listeners_) l.clear();
}

int TableImpl::getStatus() {
  std::lock_guard<std::mutex> lock(mu_);
  return status_;
}

int TableImpl::size() {
  std::lock_guard<std::mutex> lock(mu_);
  return static_cast<int>(rows_.size());
}

// index is a position in insertion order; std::next walks the map, so the cost grows with the
// index.
IBrokerRow* TableImpl::getRow(int index) {
  std::shared_ptr<RowSlot> slot;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (index < 0 || index >= static_cast<int>(rows_.size())) return nullptr;
    slot = std::next(rows_.begin(), index)->second;
  }
  // makeRow runs after the lock is released; the shared_ptr keeps the slot alive even if the row
  // is removed meanwhile.
  return makeRow(this, slot);
}

IBrokerTableColumnCollection* TableImpl::getColumns() { return new ColumnCollectionImpl(kind_); }

IBrokerRow* TableImpl::findRow(const char* id) {
  if (id == nullptr) return nullptr;
  std::shared_ptr<RowSlot> slot;
  {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = index_.find(id);
    if (it == index_.end()) return nullptr;
    slot = rows_[it->second];
  }
  return makeRow(this, slot);
}

void TableImpl::subscribeUpdate(int updateType, IBrokerTableListener* listener) {
  // The update type is used directly as the index into listeners_; types outside insert..delete
  // are ignored, and slot 3 is kept for status listeners.
  if (updateType >= BrokerUpdateInsert && updateType <= BrokerUpdateDelete) listeners_[updateType].add(listener);
}
void TableImpl::unsubscribeUpdate(int updateType, IBrokerTableListener* listener) {
  if (updateType >= BrokerUpdateInsert && updateType <= BrokerUpdateDelete) listeners_[updateType].remove(listener);
}
void TableImpl::subscribeStatus(IBrokerTableListener* listener) { listeners_[3].add(listener); }
void TableImpl::unsubscribeStatus(IBrokerTableListener* listener) { listeners_[3].remove(listener); }

bool TableImpl::hasListeners(int updateType) {
  return !listeners_[updateType].empty();
}

IBrokerTableIterator* TableImpl::createIterator() { return new IteratorImpl; }

bool TableImpl::getNextRow(IBrokerTableIterator* iterator, IBrokerRow*& row) {
  row = nullptr;
  auto* it = static_cast<IteratorImpl*>(iterator);
  if (it == nullptr) return false;
  std::shared_ptr<RowSlot> slot;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // upper_bound finds the first row whose sequence number is above the last one returned, so
    // rows removed since the previous call are simply skipped.
    auto pos = rows_.upper_bound(it->last);
    if (pos == rows_.end()) return false;
    it->last = pos->first;
    slot = pos->second;
  }
  row = makeRow(this, slot);
  return true;
}

bool TableImpl::getNextRowByColumnValue(const char* columnId, const void* value, IBrokerTableIterator* iterator,
                                        IBrokerRow*& row) {
  row = nullptr;
  auto* it = static_cast<IteratorImpl*>(iterator);
  int col = findColumn(kind_, columnId);
  if (it == nullptr || value == nullptr || col < 0) return false;
  const int type = tableColumns(kind_)[col].type;
  std::shared_ptr<RowSlot> slot;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // last advances past every row examined, matching or not, so the next call resumes after the
    // match; when nothing matches, the iterator ends up past every current row.
    for (auto pos = rows_.upper_bound(it->last); pos != rows_.end(); ++pos) {
      it->last = pos->first;
      if (cellEquals(type, pos->second->cells[col], value)) {
        slot = pos->second;
        break;
      }
    }
  }
  if (!slot) return false;
  row = makeRow(this, slot);
  return true;
}

void TableImpl::notify(int slot, const std::string& id, const std::shared_ptr<RowSlot>& row) {
  if (listeners_[slot].empty()) return;
  // One row handle serves every listener of this event and is released after the loop; notify is
  // only called after mu_ is released, so listeners run without it.
  IBrokerRow* handle = makeRow(this, row);
  listeners_[slot].forEach([&](IBrokerTableListener* l) {
    if (slot == BrokerUpdateInsert) l->onAdded(id.c_str(), handle);
    else if (slot == BrokerUpdateUpdate) l->onChanged(id.c_str(), handle);
    else l->onDeleted(id.c_str(), handle);
  });
  handle->release();
}

void TableImpl::insert(Cells cells) {
  auto slot = std::make_shared<RowSlot>();
  // The first cell is the row id; it is copied before the cells are moved into the slot.
  std::string id = cells[0].s;
  {
    std::lock_guard<std::mutex> lock(mu_);
    slot->cells = std::move(cells);
    slot->seq = nextSeq_++;
    // Inserting an id that is already indexed points index_ at the new row, while the earlier row
    // stays in rows_.
    rows_[slot->seq] = slot;
    index_[id] = slot->seq;
  }
  notify(BrokerUpdateInsert, id, slot);
}

bool TableImpl::update(const std::string& id, const std::function<void(Cells&)>& change) {
  std::shared_ptr<RowSlot> slot;
  {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = index_.find(id);
    if (it == index_.end()) return false;
    slot = rows_[it->second];
    // change runs while mu_ is held, so it must not call back into this table: std::mutex is not
    // recursive.
    change(slot->cells);
  }
  notify(BrokerUpdateUpdate, id, slot);
  return true;
}

bool TableImpl::remove(const std::string& id) {
  std::shared_ptr<RowSlot> slot;
  {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = index_.find(id);
    if (it == index_.end()) return false;
    slot = rows_[it->second];
    rows_.erase(it->second);
    index_.erase(it);
  }
  notify(BrokerUpdateDelete, id, slot);
  return true;
}

// Status listeners get the new value after the lock is released.
void TableImpl::setStatus(int status) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    status_ = status;
  }
  listeners_[3].forEach([&](IBrokerTableListener* l) { l->onStatusChanged(status); });
}

// nextSeq_ is not reset, so sequence numbers stay unique across a clear.
void TableImpl::clear() {
  std::lock_guard<std::mutex> lock(mu_);
  rows_.clear();
  index_.clear();
  status_ = BrokerTableInitial;
}

bool TableImpl::read(const std::string& id, Cells& out) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = index_.find(id);
  if (it == index_.end()) return false;
  // Copies the whole row out under the lock.
  out = rows_[it->second]->cells;
  return true;
}

void TableImpl::readCell(const RowSlot& slot, int column, Cell& out) {
  // Cells may be rewritten by update on the session thread, so even a read through a slot the
  // caller already holds takes mu_.
  std::lock_guard<std::mutex> lock(mu_);
  out = slot.cells[column];
}

}  // namespace brokersim
