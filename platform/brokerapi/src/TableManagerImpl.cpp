/*
 * Builds one table per kind at construction; getTable gives nullptr for an out-of-range kind and
 * otherwise adds a reference the caller owns.
 */
#include "TableManagerImpl.h"

namespace brokersim {

TableManagerImpl::TableManagerImpl() {
  for (int k = 0; k < BrokerTableCount; ++k) tables_[k] = Ref<TableImpl>(new TableImpl(k));
}

TableManagerImpl::~TableManagerImpl() = default;

IBrokerTable* TableManagerImpl::getTable(int kind) {
  if (kind < 0 || kind >= BrokerTableCount) return nullptr;
  tables_[kind]->addRef();
  return tables_[kind].get();
}

}  // namespace brokersim
