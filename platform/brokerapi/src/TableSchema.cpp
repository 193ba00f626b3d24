/*
 * Defines the fixed column layout of every table kind as static ColumnDef lists and looks columns
 * up by name. Each list's order is the cell order of rows in that table and must match the index
 * enums in the header, since rows are filled by enum index and read back by list position.
 * tableColumns yields an empty list for an unknown kind, so findColumn then returns -1.
 */
#include "TableSchema.h"

#include <strings.h>

namespace brokersim {
namespace {

// Short aliases for the column type constants, used only to keep the lists below compact.
constexpr int I = BrokerColumnInteger, D = BrokerColumnDouble, S = BrokerColumnString, T = BrokerColumnDate,
              B = BrokerColumnBoolean;

// Offer rows: the first cell is the offer id, the key the trading code uses to update the row on
// every tick.
const std::vector<ColumnDef> kOffers = {
    {"OfferID", S}, {"Instrument", S}, {"QuoteID", S}, {"Bid", D}, {"Ask", D}, {"Low", D}, {"High", D},
    {"Volume", I}, {"Time", T}, {"InstrumentType", I}, {"Digits", I}, {"PointSize", D}, {"ContractCurrency", S},
    {"ContractMultiplier", I}, {"TradingStatus", S}, {"SellInterest", D}, {"BuyInterest", D}, {"PipCost", D}};
const std::vector<ColumnDef> kAccounts = {
    {"AccountID", S}, {"AccountName", S}, {"AccountKind", S}, {"Balance", D}, {"NonTradeEquity", D}, {"Equity", D},
    {"UsedMargin", D}, {"UsableMargin", D}, {"GrossPL", D}, {"DayPL", D}, {"MarginCallFlag", S},
    {"MaintenanceType", S}, {"BaseUnitSize", I}};
// Order rows; NetQuantity, IsConditional and WorkingIndicator are boolean cells, carried in the b
// field.
const std::vector<ColumnDef> kOrders = {
    {"OrderID", S}, {"RequestID", S}, {"AccountID", S}, {"AccountName", S}, {"OfferID", S}, {"TradeID", S},
    {"NetQuantity", B}, {"BuySell", S}, {"Type", S}, {"Status", S}, {"Amount", I}, {"Rate", D},
    {"ExecutionRate", D}, {"TimeInForce", S}, {"StatusTime", T}, {"Stage", S}, {"IsConditional", B},
    {"PegType", S}, {"PegOffset", D}, {"TrailStep", I}, {"TrailRate", D}, {"ContingentOrderID", S},
    {"ContingencyType", I}, {"PrimaryID", S}, {"OriginAmount", I}, {"FilledAmount", I}, {"WorkingIndicator", B},
    {"RequestTXT", S}, {"Stop", D}, {"Limit", D}};
const std::vector<ColumnDef> kTrades = {
    {"TradeID", S}, {"AccountID", S}, {"AccountName", S}, {"AccountKind", S}, {"OfferID", S}, {"Amount", I},
    {"BuySell", S}, {"OpenRate", D}, {"OpenTime", T}, {"OpenQuoteID", S}, {"OpenOrderID", S},
    {"OpenOrderReqID", S}, {"OpenOrderRequestTXT", S}, {"Commission", D}, {"RolloverInterest", D},
    {"UsedMargin", D}, {"Close", D}, {"PL", D}, {"GrossPL", D}, {"Stop", D}, {"Limit", D}};
// Closed-trade rows carry both the opening and the closing side of a position, in an order that
// differs from the open-trade list, so each has its own enum.
const std::vector<ColumnDef> kClosed = {
    {"TradeID", S}, {"AccountID", S}, {"AccountName", S}, {"AccountKind", S}, {"OfferID", S}, {"Amount", I},
    {"BuySell", S}, {"GrossPL", D}, {"Commission", D}, {"RolloverInterest", D}, {"OpenRate", D},
    {"OpenQuoteID", S}, {"OpenTime", T}, {"OpenOrderID", S}, {"OpenOrderReqID", S}, {"OpenOrderRequestTXT", S},
    {"CloseRate", D}, {"CloseQuoteID", S}, {"CloseTime", T}, {"CloseOrderID", S}, {"CloseOrderReqID", S},
    {"CloseOrderRequestTXT", S}, {"PL", D}};
const std::vector<ColumnDef> kMessages = {{"MsgID", S}, {"Time", T},    {"From", S},    {"Type", S},
                                          {"Feature", S}, {"Text", S}, {"Subject", S}, {"HTMLFragmentFlag", B}};
const std::vector<ColumnDef> kSummary = {
    {"OfferID", S}, {"DefaultSortOrder", I}, {"SellNetPL", D}, {"SellAmount", I}, {"SellAvgOpen", D},
    {"BuyClose", D}, {"SellClose", D}, {"BuyAvgOpen", D}, {"BuyAmount", I}, {"BuyNetPL", D}, {"Amount", I},
    {"GrossPL", D}, {"NetPL", D}};
// Returned for any unknown kind so callers can take size() or iterate without a null check.
const std::vector<ColumnDef> kNone;

}  // namespace

const std::vector<ColumnDef>& tableColumns(int kind) {
  switch (kind) {
    case BrokerTableOffers: return kOffers;
    case BrokerTableAccounts: return kAccounts;
    case BrokerTableOrders: return kOrders;
    case BrokerTableTrades: return kTrades;
    case BrokerTableClosedTrades: return kClosed;
    case BrokerTableMessages: return kMessages;
    case BrokerTableSummary: return kSummary;
    default: return kNone;
  }
}

// Linear scan with strcasecmp, so "bid" and "Bid" both find the Bid column; the first match wins,
// and a null or unknown name gives -1.
int findColumn(int kind, const char* id) {
  if (id == nullptr) return -1;
  const std::vector<ColumnDef>& cols = tableColumns(kind);
  for (size_t i = 0; i < cols.size(); ++i)
    if (strcasecmp(cols[i].id, id) == 0) return static_cast<int>(i);
  return -1;
}

}  // namespace brokersim
