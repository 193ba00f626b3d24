/*
 * Simulates brokerage trading for one connection. Requests enter through execute and price ticks
 * through onTick. Both update the order and trade records in orders_ and trades_, which are keyed
 * by id strings. Changes are written into the tables reached through tables_, as rows built by
 * orderCells, tradeCells and accountCells. Request outcomes are reported through the Completed or
 * Failed callback passed to the constructor.
 */
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Requests.h"
#include "ServerConfig.h"
#include "TableManagerImpl.h"

namespace brokersim {

// The paper-trading accounts of one connection: executes order requests and conditional orders
// against the live prices and keeps the Orders, Trades, ClosedTrades, Accounts and Summary tables.
// Session thread only.
class TradingDesk {
 public:
  using Completed = std::function<void(const std::string& requestId, int responseType, const std::string& orderId)>;
  using Failed = std::function<void(const std::string& requestId, const std::string& error)>;

  // completed is given the request id, a response type and the order id; failed is given the
  // request id and the error text.
  TradingDesk(std::shared_ptr<const ServerConfig> config, TableManagerImpl* tables,
              const std::vector<std::string>& accounts, Completed completed, Failed failed);

  // Fills the Offers and Accounts tables; prices are the offers' opening ticks.
  void open(const std::vector<Tick>& prices);
  // instrument is an index rather than an offer id; instrumentOf maps an offer id to such an
  // index, or to npos when the offer is unknown.
  void onTick(size_t instrument, const Tick& tick, TimeMs now);
  void execute(RequestImpl* request, TimeMs now);

 private:
  // A new order starts with status "W" and time in force "GTC" unless readOrder or a caller sets
  // them otherwise.
  struct Order {
    std::string id, requestId, accountId, offerId, tradeId, buySell, type, status = "W", timeInForce = "GTC", stage,
        pegType, contingentId, primaryId, requestTxt, stopPegType, limitPegType;
    int amount = 0, contingencyType = 0, trailStep = 0;
    double rate = 0, executionRate = 0, pegOffset = 0, trailRate = 0, stop = 0, limit = 0, stopPegOffset = 0,
           limitPegOffset = 0;
    bool netQuantity = false, conditional = false, active = true;
    TimeMs statusTime = 0;
  };
  struct Trade {
    std::string id, accountId, offerId, buySell, openOrderId, openOrderReqId, openTxt, openQuoteId;
    int amount = 0;
    double openRate = 0, commission = 0, usedMargin = 0, close = 0, pl = 0, grossPl = 0, stop = 0, limit = 0;
    TimeMs openTime = 0;
  };
  struct Account {
    const AccountConfig* config;
    double balance, dayPl = 0;
  };

  void createOrder(const ValueMapImpl& map, const std::string& requestId, const std::string& group, int groupType,
                   const std::string& primaryId, bool active);
  void deleteOrder(const ValueMapImpl& map, const std::string& requestId);
  void editOrder(const ValueMapImpl& map, const std::string& requestId);
  void groupCommand(const std::string& command, RequestImpl* request);
  void createCompound(RequestImpl* request);

  // Returns false, with a message left in error, when the map does not describe a usable order.
  bool readOrder(const ValueMapImpl& map, Order& o, std::string& error);
  void openAtMarket(Order& o);
  void closeAtMarket(Order& o);
  void fillEntry(const std::string& orderId);
  void fillClose(const std::string& orderId);
  std::string openTrade(const Order& o, double price);
  void attach(const std::string& tradeId, const std::string& type, double rate, const std::string& requestId);
  void closeTrade(const std::string& tradeId, int amount, double price, const Order& closing);
  void cancelOrder(const std::string& orderId, const char* status);
  void afterFill(const Order& filled);

  bool triggered(const Order& o, const Tick& t) const;
  double pegRate(const std::string& pegType, double offset, const Trade& t) const;
  double requiredMargin(const std::string& offerId, int amount, const std::string& accountId) const;
  double usableMargin(const std::string& accountId) const;
  double toAccountCurrency(double amount, const std::string& currency) const;
  void revalue(Trade& t);
  void refreshAccount(const std::string& accountId);
  void refreshSummary(const std::string& offerId);
  void updateOrderRow(const Order& o);
  void updateTradeRow(const Trade& t);
  // The counter is pre-incremented before it is formatted, so the first id drawn from
  // orderCounter_ is "200000001".
  std::string nextId(long& counter) { return std::to_string(++counter); }

  Cells orderCells(const Order& o) const;
  Cells tradeCells(const Trade& t) const;
  Cells accountCells(const Account& a) const;

  size_t instrumentOf(const std::string& offerId) const;  // npos when unknown

  std::shared_ptr<const ServerConfig> config_;
  TableManagerImpl* tables_;
  Completed completed_;
  Failed failed_;
  std::map<std::string, Account> accounts_;
  std::vector<std::string> accountOrder_;
  std::map<std::string, Order> orders_;
  std::map<std::string, Trade> trades_;
  std::vector<Tick> prices_;
  std::vector<double> high_, low_;
  TimeMs now_ = 0;
  // Each kind of id has its own counter with its own starting value. The first order, trade and
  // group ids are 200000001, 300000001 and 400000001, and quote ids start at "1".
  long orderCounter_ = 200000000, tradeCounter_ = 300000000, groupCounter_ = 400000000, quoteCounter_ = 0;
};

}  // namespace brokersim
