/*
 * Declares the column layout of each table and the enums that name cell positions. Each enum lists
 * the same names in the same order as the matching list in tableColumns, so Col::X is the index of
 * column X in a row's Cells and Count is the number of columns; adding a column means changing
 * both in step.
 */
#pragma once
#include <string>
#include <vector>

#include "brokerapi/BrokerTypes.h"

namespace brokersim {

// id points at a string literal that lives for the whole program; type selects which Cell field
// carries the value.
struct ColumnDef {
  const char* id;
  int type;  // BrokerTableColumnType
};

// Columns of each table, in cell order; the first column is the row id.
const std::vector<ColumnDef>& tableColumns(int kind);
int findColumn(int kind, const char* id);  // case-insensitive, -1 when absent

namespace OfferCol {
// Offer cell indexes, in the order of the offers column list.
enum { OfferID, Instrument, QuoteID, Bid, Ask, Low, High, Volume, Time, InstrumentType, Digits, PointSize,
       ContractCurrency, ContractMultiplier, TradingStatus, SellInterest, BuyInterest, PipCost, Count };
}
namespace AccountCol {
enum { AccountID, AccountName, AccountKind, Balance, NonTradeEquity, Equity, UsedMargin, UsableMargin, GrossPL,
       DayPL, MarginCallFlag, MaintenanceType, BaseUnitSize, Count };
}
namespace OrderCol {
enum { OrderID, RequestID, AccountID, AccountName, OfferID, TradeID, NetQuantity, BuySell, Type, Status, Amount,
       Rate, ExecutionRate, TimeInForce, StatusTime, Stage, IsConditional, PegType, PegOffset, TrailStep, TrailRate,
       ContingentOrderID, ContingencyType, PrimaryID, OriginAmount, FilledAmount, WorkingIndicator, RequestTXT, Stop,
       Limit, Count };
}
namespace TradeCol {
enum { TradeID, AccountID, AccountName, AccountKind, OfferID, Amount, BuySell, OpenRate, OpenTime, OpenQuoteID,
       OpenOrderID, OpenOrderReqID, OpenOrderRequestTXT, Commission, RolloverInterest, UsedMargin, Close, PL, GrossPL,
       Stop, Limit, Count };
}
namespace ClosedCol {
enum { TradeID, AccountID, AccountName, AccountKind, OfferID, Amount, BuySell, GrossPL, Commission, RolloverInterest,
       OpenRate, OpenQuoteID, OpenTime, OpenOrderID, OpenOrderReqID, OpenOrderRequestTXT, CloseRate, CloseQuoteID,
       CloseTime, CloseOrderID, CloseOrderReqID, CloseOrderRequestTXT, PL, Count };
}
namespace MessageCol {
enum { MsgID, Time, From, Type, Feature, Text, Subject, HTMLFragmentFlag, Count };
}
namespace SummaryCol {
enum { OfferID, DefaultSortOrder, SellNetPL, SellAmount, SellAvgOpen, BuyClose, SellClose, BuyAvgOpen, BuyAmount,
       BuyNetPL, Amount, GrossPL, NetPL, Count };
}

}  // namespace brokersim
