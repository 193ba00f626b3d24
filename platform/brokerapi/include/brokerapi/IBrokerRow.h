#pragma once
#include "brokerapi/BrokerTypes.h"

class IBrokerTableColumnCollection;

// A row of a table. A row of kind BrokerTableOffers is an IBrokerOfferRow, of BrokerTableAccounts an
// IBrokerAccountRow, and so on (brokerRowAs below checks the kind). A row object is meant for one
// thread at a time: a cell pointer or text stays valid until the next read of the same cell.
class IBrokerRow : public IBrokerAddRef {
 public:
  virtual int getTableType() = 0;  // BrokerTable
  virtual const char* getID() = 0;  // the value of the table's id column
  virtual IBrokerTableColumnCollection* getColumns() = 0;
  virtual int getCellCount() = 0;
  virtual int getCellType(int column) = 0;  // BrokerTableColumnType, -1 outside the row
  // Raw value of a cell (see BrokerTableColumnType); null outside the row.
  virtual const void* getCell(int column) = 0;
};

class IBrokerOfferRow : public IBrokerRow {
 public:
  virtual const char* getOfferID() = 0;
  virtual const char* getInstrument() = 0;
  virtual const char* getQuoteID() = 0;
  virtual double getBid() = 0;
  virtual double getAsk() = 0;
  virtual double getLow() = 0;
  virtual double getHigh() = 0;
  virtual int getVolume() = 0;
  virtual double getTime() = 0;
  virtual int getInstrumentType() = 0;
  virtual int getDigits() = 0;
  virtual double getPointSize() = 0;
  virtual const char* getContractCurrency() = 0;
  virtual int getContractMultiplier() = 0;
  virtual const char* getTradingStatus() = 0;  // "O" open, "C" closed
  virtual double getSellInterest() = 0;
  virtual double getBuyInterest() = 0;
  virtual double getPipCost() = 0;
};

class IBrokerAccountRow : public IBrokerRow {
 public:
  virtual const char* getAccountID() = 0;
  virtual const char* getAccountName() = 0;
  virtual const char* getAccountKind() = 0;
  virtual double getBalance() = 0;
  virtual double getNonTradeEquity() = 0;
  virtual double getEquity() = 0;
  virtual double getUsedMargin() = 0;
  virtual double getUsableMargin() = 0;
  virtual double getGrossPL() = 0;
  virtual double getDayPL() = 0;
  virtual const char* getMarginCallFlag() = 0;   // "N", or "Y"/"W"/"Q"/"A" under a margin call
  virtual const char* getMaintenanceType() = 0;  // "Y" hedging, "N" netting, "F" FIFO
  virtual int getBaseUnitSize() = 0;
};

class IBrokerOrderRow : public IBrokerRow {
 public:
  virtual const char* getOrderID() = 0;
  virtual const char* getRequestID() = 0;
  virtual const char* getAccountID() = 0;
  virtual const char* getAccountName() = 0;
  virtual const char* getOfferID() = 0;
  virtual const char* getTradeID() = 0;
  virtual bool getNetQuantity() = 0;
  virtual const char* getBuySell() = 0;   // "B" or "S"
  virtual const char* getType() = 0;      // "OM", "CM", "SE", "LE", "S", "L"
  virtual const char* getStatus() = 0;    // "W", "E", "F", "C", "R"
  virtual int getAmount() = 0;
  virtual double getRate() = 0;
  virtual double getExecutionRate() = 0;
  virtual const char* getTimeInForce() = 0;
  virtual double getStatusTime() = 0;
  virtual const char* getStage() = 0;     // "O" opens a position, "C" closes one
  virtual bool getIsConditional() = 0;    // entry, stop or limit order waiting for a price
  virtual const char* getPegType() = 0;   // "", "O" open price, "M" market price
  virtual double getPegOffset() = 0;
  virtual int getTrailStep() = 0;
  virtual double getTrailRate() = 0;
  virtual const char* getContingentOrderID() = 0;
  virtual int getContingencyType() = 0;   // BrokerContingencyType
  virtual const char* getPrimaryID() = 0;
  virtual int getOriginAmount() = 0;
  virtual int getFilledAmount() = 0;
  virtual bool getWorkingIndicator() = 0;
  virtual const char* getRequestTXT() = 0;
  virtual double getStop() = 0;   // stop attached to an entry order, 0 when none
  virtual double getLimit() = 0;  // limit attached to an entry order, 0 when none
};

class IBrokerTradeRow : public IBrokerRow {
 public:
  virtual const char* getTradeID() = 0;
  virtual const char* getAccountID() = 0;
  virtual const char* getAccountName() = 0;
  virtual const char* getAccountKind() = 0;
  virtual const char* getOfferID() = 0;
  virtual int getAmount() = 0;
  virtual const char* getBuySell() = 0;
  virtual double getOpenRate() = 0;
  virtual double getOpenTime() = 0;
  virtual const char* getOpenQuoteID() = 0;
  virtual const char* getOpenOrderID() = 0;
  virtual const char* getOpenOrderReqID() = 0;
  virtual const char* getOpenOrderRequestTXT() = 0;
  virtual double getCommission() = 0;
  virtual double getRolloverInterest() = 0;
  virtual double getUsedMargin() = 0;
  virtual double getClose() = 0;
  virtual double getPL() = 0;       // in pips
  virtual double getGrossPL() = 0;  // in the account currency
  virtual double getStop() = 0;
  virtual double getLimit() = 0;
};

class IBrokerClosedTradeRow : public IBrokerRow {
 public:
  virtual const char* getTradeID() = 0;
  virtual const char* getAccountID() = 0;
  virtual const char* getAccountName() = 0;
  virtual const char* getAccountKind() = 0;
  virtual const char* getOfferID() = 0;
  virtual int getAmount() = 0;
  virtual const char* getBuySell() = 0;
  virtual double getGrossPL() = 0;
  virtual double getCommission() = 0;
  virtual double getRolloverInterest() = 0;
  virtual double getOpenRate() = 0;
  virtual const char* getOpenQuoteID() = 0;
  virtual double getOpenTime() = 0;
  virtual const char* getOpenOrderID() = 0;
  virtual const char* getOpenOrderReqID() = 0;
  virtual const char* getOpenOrderRequestTXT() = 0;
  virtual double getCloseRate() = 0;
  virtual const char* getCloseQuoteID() = 0;
  virtual double getCloseTime() = 0;
  virtual const char* getCloseOrderID() = 0;
  virtual const char* getCloseOrderReqID() = 0;
  virtual const char* getCloseOrderRequestTXT() = 0;
  virtual double getPL() = 0;
};

class IBrokerMessageRow : public IBrokerRow {
 public:
  virtual const char* getMsgID() = 0;
  virtual double getTime() = 0;
  virtual const char* getFrom() = 0;
  virtual const char* getType() = 0;
  virtual const char* getFeature() = 0;
  virtual const char* getText() = 0;
  virtual const char* getSubject() = 0;
  virtual bool getHTMLFragmentFlag() = 0;
};

// One row per offer with open trades.
class IBrokerSummaryRow : public IBrokerRow {
 public:
  virtual const char* getOfferID() = 0;
  virtual int getDefaultSortOrder() = 0;
  virtual double getSellNetPL() = 0;
  virtual int getSellAmount() = 0;
  virtual double getSellAvgOpen() = 0;
  virtual double getBuyClose() = 0;
  virtual double getSellClose() = 0;
  virtual double getBuyAvgOpen() = 0;
  virtual int getBuyAmount() = 0;
  virtual double getBuyNetPL() = 0;
  virtual int getAmount() = 0;
  virtual double getGrossPL() = 0;
  virtual double getNetPL() = 0;
};

template <class Row> struct BrokerRowKind;
template <> struct BrokerRowKind<IBrokerOfferRow> { static constexpr int value = BrokerTableOffers; };
template <> struct BrokerRowKind<IBrokerAccountRow> { static constexpr int value = BrokerTableAccounts; };
template <> struct BrokerRowKind<IBrokerOrderRow> { static constexpr int value = BrokerTableOrders; };
template <> struct BrokerRowKind<IBrokerTradeRow> { static constexpr int value = BrokerTableTrades; };
template <> struct BrokerRowKind<IBrokerClosedTradeRow> { static constexpr int value = BrokerTableClosedTrades; };
template <> struct BrokerRowKind<IBrokerMessageRow> { static constexpr int value = BrokerTableMessages; };
template <> struct BrokerRowKind<IBrokerSummaryRow> { static constexpr int value = BrokerTableSummary; };

// The typed view of a row, or null when the row belongs to another table. No new reference.
template <class Row>
Row* brokerRowAs(IBrokerRow* row) {
  return row != nullptr && row->getTableType() == BrokerRowKind<Row>::value ? static_cast<Row*>(row) : nullptr;
}
