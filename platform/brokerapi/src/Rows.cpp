// Row objects: live views of one slot of a table, typed by the table's kind.
#include "TableImpl.h"
#include "TableSchema.h"

namespace brokersim {
namespace {

// Base of every row type. It holds the table through Ref and the slot through a shared_ptr, and
// reads each cell on demand through TableImpl::readCell rather than copying the row up front.
template <class I>
class RowHandle : public RefCounted<I> {
 public:
  RowHandle(TableImpl* table, std::shared_ptr<RowSlot> slot)
      : table_(Ref<TableImpl>::share(table)), slot_(std::move(slot)), cache_(tableColumns(table->getType()).size()) {}

  int getTableType() override { return table_->getType(); }
  // getID reads column 0 as a string, so column 0 must be a text column in each table schema.
  const char* getID() override { return str(0); }
  IBrokerTableColumnCollection* getColumns() override { return table_->getColumns(); }
  int getCellCount() override { return static_cast<int>(cache_.size()); }
  int getCellType(int column) override {
    // A column out of range gives -1, which getCell turns into a null result.
    return column < 0 || column >= getCellCount() ? -1 : tableColumns(table_->getType())[column].type;
  }
  // Each call rereads the cell into its cache slot and returns a pointer into that slot; the
  // pointer holds the value until the next read of the same column on this row overwrites it.
  const void* getCell(int column) override {
    int type = getCellType(column);
    if (type < 0) return nullptr;
    Cell& c = cache_[column];
    table_->readCell(*slot_, column, c);
    // Double and date columns share the d field; a type not listed here, text included, is
    // returned as a C string.
    switch (type) {
      case BrokerColumnInteger: return &c.i;
      case BrokerColumnDouble:
      case BrokerColumnDate: return &c.d;
      case BrokerColumnBoolean: return &c.b;
      default: return c.s.c_str();
    }
  }

 protected:
  // The typed helpers dereference getCell's result with no null check, so each must be given a
  // column in range whose schema type matches the helper.
  const char* str(int c) { return static_cast<const char*>(getCell(c)); }
  double dbl(int c) { return *static_cast<const double*>(getCell(c)); }
  int num(int c) { return *static_cast<const int*>(getCell(c)); }
  bool flag(int c) { return *static_cast<const bool*>(getCell(c)); }

 private:
  Ref<TableImpl> table_;
  std::shared_ptr<RowSlot> slot_;
  std::vector<Cell> cache_;  // the last value read of each cell; what getCell points into
};

// Each macro expands to one override that reads a fixed column through the helper for its type;
// the helper chosen must match that column's type in the schema, or the wrong Cell field is read.
#define ROW_S(name, col) const char* name() override { return this->str(col); }
#define ROW_D(name, col) double name() override { return this->dbl(col); }
#define ROW_I(name, col) int name() override { return this->num(col); }
#define ROW_B(name, col) bool name() override { return this->flag(col); }

// Offer getters; using RowHandle::RowHandle gives every row class the same (table, slot)
// constructor.
class OfferRow : public RowHandle<IBrokerOfferRow> {
 public:
  using RowHandle::RowHandle;
  ROW_S(getOfferID, OfferCol::OfferID)
  ROW_S(getInstrument, OfferCol::Instrument)
  ROW_S(getQuoteID, OfferCol::QuoteID)
  ROW_D(getBid, OfferCol::Bid)
  ROW_D(getAsk, OfferCol::Ask)
  ROW_D(getLow, OfferCol::Low)
  ROW_D(getHigh, OfferCol::High)
  ROW_I(getVolume, OfferCol::Volume)
  ROW_D(getTime, OfferCol::Time)
  ROW_I(getInstrumentType, OfferCol::InstrumentType)
  ROW_I(getDigits, OfferCol::Digits)
  ROW_D(getPointSize, OfferCol::PointSize)
  ROW_S(getContractCurrency, OfferCol::ContractCurrency)
  ROW_I(getContractMultiplier, OfferCol::ContractMultiplier)
  ROW_S(getTradingStatus, OfferCol::TradingStatus)
  ROW_D(getSellInterest, OfferCol::SellInterest)
  ROW_D(getBuyInterest, OfferCol::BuyInterest)
  ROW_D(getPipCost, OfferCol::PipCost)
};

// Account getters; the money fields read as doubles, while BaseUnitSize reads as an integer.
class AccountRow : public RowHandle<IBrokerAccountRow> {
 public:
  using RowHandle::RowHandle;
  ROW_S(getAccountID, AccountCol::AccountID)
  ROW_S(getAccountName, AccountCol::AccountName)
  ROW_S(getAccountKind, AccountCol::AccountKind)
  ROW_D(getBalance, AccountCol::Balance)
  ROW_D(getNonTradeEquity, AccountCol::NonTradeEquity)
  ROW_D(getEquity, AccountCol::Equity)
  ROW_D(getUsedMargin, AccountCol::UsedMargin)
  ROW_D(getUsableMargin, AccountCol::UsableMargin)
  ROW_D(getGrossPL, AccountCol::GrossPL)
  ROW_D(getDayPL, AccountCol::DayPL)
  ROW_S(getMarginCallFlag, AccountCol::MarginCallFlag)
  ROW_S(getMaintenanceType, AccountCol::MaintenanceType)
  ROW_I(getBaseUnitSize, AccountCol::BaseUnitSize)
};

// Order getters; three columns read as booleans, so those columns must be boolean in the orders
// schema.
class OrderRow : public RowHandle<IBrokerOrderRow> {
 public:
  using RowHandle::RowHandle;
  ROW_S(getOrderID, OrderCol::OrderID)
  ROW_S(getRequestID, OrderCol::RequestID)
  ROW_S(getAccountID, OrderCol::AccountID)
  ROW_S(getAccountName, OrderCol::AccountName)
  ROW_S(getOfferID, OrderCol::OfferID)
  ROW_S(getTradeID, OrderCol::TradeID)
  ROW_B(getNetQuantity, OrderCol::NetQuantity)
  ROW_S(getBuySell, OrderCol::BuySell)
  ROW_S(getType, OrderCol::Type)
  ROW_S(getStatus, OrderCol::Status)
  ROW_I(getAmount, OrderCol::Amount)
  ROW_D(getRate, OrderCol::Rate)
  ROW_D(getExecutionRate, OrderCol::ExecutionRate)
  ROW_S(getTimeInForce, OrderCol::TimeInForce)
  ROW_D(getStatusTime, OrderCol::StatusTime)
  ROW_S(getStage, OrderCol::Stage)
  ROW_B(getIsConditional, OrderCol::IsConditional)
  ROW_S(getPegType, OrderCol::PegType)
  ROW_D(getPegOffset, OrderCol::PegOffset)
  ROW_I(getTrailStep, OrderCol::TrailStep)
  ROW_D(getTrailRate, OrderCol::TrailRate)
  ROW_S(getContingentOrderID, OrderCol::ContingentOrderID)
  ROW_I(getContingencyType, OrderCol::ContingencyType)
  ROW_S(getPrimaryID, OrderCol::PrimaryID)
  ROW_I(getOriginAmount, OrderCol::OriginAmount)
  ROW_I(getFilledAmount, OrderCol::FilledAmount)
  ROW_B(getWorkingIndicator, OrderCol::WorkingIndicator)
  ROW_S(getRequestTXT, OrderCol::RequestTXT)
  ROW_D(getStop, OrderCol::Stop)
  ROW_D(getLimit, OrderCol::Limit)
};

// Open-trade getters; times such as OpenTime read through dbl, so they must be double or date
// columns.
class TradeRow : public RowHandle<IBrokerTradeRow> {
 public:
  using RowHandle::RowHandle;
  ROW_S(getTradeID, TradeCol::TradeID)
  ROW_S(getAccountID, TradeCol::AccountID)
  ROW_S(getAccountName, TradeCol::AccountName)
  ROW_S(getAccountKind, TradeCol::AccountKind)
  ROW_S(getOfferID, TradeCol::OfferID)
  ROW_I(getAmount, TradeCol::Amount)
  ROW_S(getBuySell, TradeCol::BuySell)
  ROW_D(getOpenRate, TradeCol::OpenRate)
  ROW_D(getOpenTime, TradeCol::OpenTime)
  ROW_S(getOpenQuoteID, TradeCol::OpenQuoteID)
  ROW_S(getOpenOrderID, TradeCol::OpenOrderID)
  ROW_S(getOpenOrderReqID, TradeCol::OpenOrderReqID)
  ROW_S(getOpenOrderRequestTXT, TradeCol::OpenOrderRequestTXT)
  ROW_D(getCommission, TradeCol::Commission)
  ROW_D(getRolloverInterest, TradeCol::RolloverInterest)
  ROW_D(getUsedMargin, TradeCol::UsedMargin)
  ROW_D(getClose, TradeCol::Close)
  ROW_D(getPL, TradeCol::PL)
  ROW_D(getGrossPL, TradeCol::GrossPL)
  ROW_D(getStop, TradeCol::Stop)
  ROW_D(getLimit, TradeCol::Limit)
};

// Closed-trade getters: the open-side fields of TradeRow plus the close rate, quote, time and
// order references.
class ClosedTradeRow : public RowHandle<IBrokerClosedTradeRow> {
 public:
  using RowHandle::RowHandle;
  ROW_S(getTradeID, ClosedCol::TradeID)
  ROW_S(getAccountID, ClosedCol::AccountID)
  ROW_S(getAccountName, ClosedCol::AccountName)
  ROW_S(getAccountKind, ClosedCol::AccountKind)
  ROW_S(getOfferID, ClosedCol::OfferID)
  ROW_I(getAmount, ClosedCol::Amount)
  ROW_S(getBuySell, ClosedCol::BuySell)
  ROW_D(getGrossPL, ClosedCol::GrossPL)
  ROW_D(getCommission, ClosedCol::Commission)
  ROW_D(getRolloverInterest, ClosedCol::RolloverInterest)
  ROW_D(getOpenRate, ClosedCol::OpenRate)
  ROW_S(getOpenQuoteID, ClosedCol::OpenQuoteID)
  ROW_D(getOpenTime, ClosedCol::OpenTime)
  ROW_S(getOpenOrderID, ClosedCol::OpenOrderID)
  ROW_S(getOpenOrderReqID, ClosedCol::OpenOrderReqID)
  ROW_S(getOpenOrderRequestTXT, ClosedCol::OpenOrderRequestTXT)
  ROW_D(getCloseRate, ClosedCol::CloseRate)
  ROW_S(getCloseQuoteID, ClosedCol::CloseQuoteID)
  ROW_D(getCloseTime, ClosedCol::CloseTime)
  ROW_S(getCloseOrderID, ClosedCol::CloseOrderID)
  ROW_S(getCloseOrderReqID, ClosedCol::CloseOrderReqID)
  ROW_S(getCloseOrderRequestTXT, ClosedCol::CloseOrderRequestTXT)
  ROW_D(getPL, ClosedCol::PL)
};

// Message getters; only Time is numeric and only HTMLFragmentFlag is boolean.
class MessageRow : public RowHandle<IBrokerMessageRow> {
 public:
  using RowHandle::RowHandle;
  ROW_S(getMsgID, MessageCol::MsgID)
  ROW_D(getTime, MessageCol::Time)
  ROW_S(getFrom, MessageCol::From)
  ROW_S(getType, MessageCol::Type)
  ROW_S(getFeature, MessageCol::Feature)
  ROW_S(getText, MessageCol::Text)
  ROW_S(getSubject, MessageCol::Subject)
  ROW_B(getHTMLFragmentFlag, MessageCol::HTMLFragmentFlag)
};

// Per-instrument summary getters, with sell and buy sides kept as separate amounts, averages and
// P/L.
class SummaryRow : public RowHandle<IBrokerSummaryRow> {
 public:
  using RowHandle::RowHandle;
  ROW_S(getOfferID, SummaryCol::OfferID)
  ROW_I(getDefaultSortOrder, SummaryCol::DefaultSortOrder)
  ROW_D(getSellNetPL, SummaryCol::SellNetPL)
  ROW_I(getSellAmount, SummaryCol::SellAmount)
  ROW_D(getSellAvgOpen, SummaryCol::SellAvgOpen)
  ROW_D(getBuyClose, SummaryCol::BuyClose)
  ROW_D(getSellClose, SummaryCol::SellClose)
  ROW_D(getBuyAvgOpen, SummaryCol::BuyAvgOpen)
  ROW_I(getBuyAmount, SummaryCol::BuyAmount)
  ROW_D(getBuyNetPL, SummaryCol::BuyNetPL)
  ROW_I(getAmount, SummaryCol::Amount)
  ROW_D(getGrossPL, SummaryCol::GrossPL)
  ROW_D(getNetPL, SummaryCol::NetPL)
};

}  // namespace

// Chooses the row class from the table's type; the new row holds its own Ref to the table and
// shares ownership of the slot with the table.
IBrokerRow* makeRow(TableImpl* table, std::shared_ptr<RowSlot> slot) {
  switch (table->getType()) {
    case BrokerTableOffers: return new OfferRow(table, std::move(slot));
    case BrokerTableAccounts: return new AccountRow(table, std::move(slot));
    case BrokerTableOrders: return new OrderRow(table, std::move(slot));
    case BrokerTableTrades: return new TradeRow(table, std::move(slot));
    case BrokerTableClosedTrades: return new ClosedTradeRow(table, std::move(slot));
    case BrokerTableMessages: return new MessageRow(table, std::move(slot));
    // Any other type falls back to SummaryRow, so an unknown table type still yields a row whose
    // cache is sized from that type's schema.
    default: return new SummaryRow(table, std::move(slot));
  }
}

}  // namespace brokersim
