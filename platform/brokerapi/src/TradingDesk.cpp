/*
 * Simulates the dealing side of one broker connection: it holds accounts, working orders and open
 * trades in its own maps and mirrors each change into the offers, accounts, orders, trades,
 * closed-trades and summary tables. open must run first, since it stores the starting ticks and
 * sizes the per-instrument high and low lists that onTick indexes. Each tick updates an offer row,
 * fills the conditional orders it triggers, revalues that offer's trades and refreshes their
 * accounts and summary; execute dispatches client requests to order creation, deletion, editing or
 * contingency-group changes. Outcomes go to the completed_ and failed_ callbacks, keyed by request
 * id.
 */
#include "TradingDesk.h"

#include <cctype>
#include <cmath>
#include <sstream>

#include "TableSchema.h"

namespace brokersim {
namespace {

// A row of default cells sized to the kind's column list, ready to be filled by column enum.
Cells blank(int kind) {
  return Cells(tableColumns(kind).size());
}

// Keeps only the first character, upper-cased: "buy" becomes "B", "yes" becomes "Y", and an empty
// string stays empty.
std::string upperFirst(const std::string& s) {
  return s.empty() ? s : std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(s[0]))));
}

// Default stream formatting, used only in error messages.
std::string fmt(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

}  // namespace

TradingDesk::TradingDesk(std::shared_ptr<const ServerConfig> config, TableManagerImpl* tables,
                         const std::vector<std::string>& accounts, Completed completed, Failed failed)
    : config_(std::move(config)), tables_(tables), completed_(std::move(completed)), failed_(std::move(failed)) {
  // Ids not in the configuration and repeated ids are skipped; accountOrder_ keeps the given
  // order, which open uses to insert account rows. Each account starts at its configured balance.
  for (const std::string& id : accounts) {
    const AccountConfig* a = config_->findAccount(id);
    if (a == nullptr || accounts_.count(id)) continue;
    accounts_[id] = Account{a, a->balance};
    accountOrder_.push_back(id);
  }
}

// Linear search over the configured instruments, npos when absent. Callers after readOrder index
// the instruments with the result directly, relying on offer ids already checked.
size_t TradingDesk::instrumentOf(const std::string& offerId) const {
  for (size_t i = 0; i < config_->instruments.size(); ++i)
    if (config_->instruments[i].offerId == offerId) return i;
  return std::string::npos;
}

// prices must hold one tick per configured instrument, in the same order. The day's high and low
// start at the opening bid.
void TradingDesk::open(const std::vector<Tick>& prices) {
  prices_ = prices;
  TableImpl* offers = tables_->table(BrokerTableOffers);
  for (size_t i = 0; i < config_->instruments.size(); ++i) {
    const InstrumentConfig& in = config_->instruments[i];
    const Tick& t = prices_[i];
    high_.push_back(t.bid);
    low_.push_back(t.bid);
    Cells c = blank(BrokerTableOffers);
    c[OfferCol::OfferID].s = in.offerId;
    c[OfferCol::Instrument].s = in.symbol;
    c[OfferCol::QuoteID].s = std::to_string(++quoteCounter_);
    c[OfferCol::Bid].d = t.bid;
    c[OfferCol::Ask].d = t.ask;
    c[OfferCol::Low].d = t.bid;
    c[OfferCol::High].d = t.bid;
    c[OfferCol::Volume].i = t.volume;
    c[OfferCol::Time].d = toOle(t.time);
    c[OfferCol::InstrumentType].i = in.instrumentType;
    c[OfferCol::Digits].i = in.digits;
    c[OfferCol::PointSize].d = in.pointSize;
    c[OfferCol::ContractCurrency].s = in.contractCurrency;
    c[OfferCol::ContractMultiplier].i = in.contractMultiplier;
    c[OfferCol::TradingStatus].s = in.marketOpen ? "O" : "C";
    // Pip cost is the value of 1000 units moving one point, in account currency: with pointSize
    // 0.0001 and multiplier 1 it is 0.1 in the profit currency before conversion.
    c[OfferCol::PipCost].d = toAccountCurrency(in.pointSize * 1000 * in.contractMultiplier, in.profitCurrency);
    offers->insert(std::move(c));
  }
  for (const std::string& id : accountOrder_) tables_->table(BrokerTableAccounts)->insert(accountCells(accounts_[id]));
}

// ---- prices ----

void TradingDesk::onTick(size_t i, const Tick& t, TimeMs now) {
  // now_ stamps the orders and trades created while handling this tick. High and low follow the
  // bid only.
  now_ = now;
  prices_[i] = t;
  high_[i] = std::max(high_[i], t.bid);
  low_[i] = std::min(low_[i], t.bid);
  const std::string quoteId = std::to_string(++quoteCounter_);
  const double high = high_[i], low = low_[i];
  const std::string& offerId = config_->instruments[i].offerId;
  tables_->table(BrokerTableOffers)->update(offerId, [&](Cells& c) {
    c[OfferCol::Bid].d = t.bid;
    c[OfferCol::Ask].d = t.ask;
    c[OfferCol::High].d = high;
    c[OfferCol::Low].d = low;
    c[OfferCol::Volume].i = t.volume;
    c[OfferCol::Time].d = toOle(t.time);
    c[OfferCol::QuoteID].s = quoteId;
  });
  // Due orders are collected first because a fill changes orders_ (the order erases itself and may
  // cancel OCO partners), which would break the loop.
  std::vector<std::string> due;
  for (const auto& [id, o] : orders_)
    if (o.offerId == offerId && o.conditional && o.active && o.status == "W" && triggered(o, t)) due.push_back(id);
  for (const std::string& id : due) {
    auto it = orders_.find(id);  // an earlier fill may have cancelled it
    if (it == orders_.end() || it->second.status != "W" || !it->second.active) continue;
    // Stage O orders open a trade; the others close the trade they are attached to.
    if (it->second.stage == "O") fillEntry(id);
    else fillClose(id);
  }
  // Every open trade on this offer is repriced; an account can appear several times in touched and
  // is then refreshed once per trade.
  std::vector<std::string> touched;
  for (auto& [id, tr] : trades_) {
    if (tr.offerId != offerId) continue;
    revalue(tr);
    updateTradeRow(tr);
    touched.push_back(tr.accountId);
  }
  for (const std::string& a : touched) refreshAccount(a);
  if (!touched.empty()) refreshSummary(offerId);
}

// Buy orders watch the ask and sell orders the bid. A stop fires when price moves through the rate
// in the order's direction, a limit when it reaches the rate or better: a buy stop at 1.1000 fires
// at ask 1.1002, a buy limit at 1.1000 only at ask 1.1000 or lower. Other types never trigger
// here.
bool TradingDesk::triggered(const Order& o, const Tick& t) const {
  const bool buy = o.buySell == "B";
  const double price = buy ? t.ask : t.bid;
  if (o.type == "SE" || o.type == "S") return buy ? price >= o.rate : price <= o.rate;
  if (o.type == "LE" || o.type == "L") return buy ? price <= o.rate : price >= o.rate;
  return false;
}

// ---- requests ----

void TradingDesk::execute(RequestImpl* request, TimeMs now) {
  // Any command not matched here goes to groupCommand.
  now_ = now;
  const std::string& command = request->command();
  if (command == "CreateOrder") createOrder(*request->map, request->id(), "", BrokerContingencyNone, "", true);
  else if (command == "CreateOCO" || command == "CreateOTO") createCompound(request);
  else if (command == "DeleteOrder") deleteOrder(*request->map, request->id());
  else if (command == "EditOrder") editOrder(*request->map, request->id());
  else groupCommand(command, request);
}

// Fills o from the request map and validates it; on failure it sets error and returns false
// through the comma expression. A given trade id supplies defaults for account, offer and side,
// and must belong to the same account and offer.
bool TradingDesk::readOrder(const ValueMapImpl& m, Order& o, std::string& error) {
  std::string netQty, type;
  double rate = 0;
  m.text(BrokerParamTradeID, o.tradeId);
  m.text(BrokerParamOrderType, type);
  const Trade* trade = nullptr;
  if (!o.tradeId.empty()) {
    auto it = trades_.find(o.tradeId);
    if (it == trades_.end()) return error = "Unknown trade: " + o.tradeId, false;
    trade = &it->second;
  }
  // The account comes from either account parameter, else from the trade.
  if (!m.text(BrokerParamAcctID, o.accountId) && !m.text(BrokerParamAcctID2, o.accountId) && trade)
    o.accountId = trade->accountId;
  if (o.accountId.empty()) return error = "Account (2) is missing", false;
  if (!accounts_.count(o.accountId)) return error = "Unknown account: " + o.accountId, false;
  if (!m.text(BrokerParamOfferID, o.offerId) && trade) o.offerId = trade->offerId;
  if (o.offerId.empty()) return error = "OfferID (3) is missing", false;
  const size_t i = instrumentOf(o.offerId);
  if (i == std::string::npos) return error = "Unknown offer: " + o.offerId, false;
  const InstrumentConfig& in = config_->instruments[i];
  if (trade && (trade->accountId != o.accountId || trade->offerId != o.offerId))
    return error = "Trade " + o.tradeId + " belongs to another account or offer", false;
  std::string bs;
  if (m.text(BrokerParamBuySell, bs)) o.buySell = upperFirst(bs);
  else if (trade) o.buySell = trade->buySell == "B" ? "S" : "B";
  if (o.buySell != "B" && o.buySell != "S") return error = "BuySell (5) must be B or S", false;
  // A zero or negative rate counts as no rate.
  const bool hasRate = m.real(BrokerParamRate, rate) && rate > 0;
  if (m.text(BrokerParamNetQtyFlag, netQty)) o.netQuantity = upperFirst(netQty) == "Y";
  else m.boolean(BrokerParamNetQtyFlag, o.netQuantity);
  // With no type given it is inferred. Closing requests: no rate gives CM; a sell with rate above
  // the bid or a buy with rate at or below the ask is a limit, anything else a stop, so a buy
  // close at ask 1.2000 with rate 1.1900 gives L and with 1.2100 gives S. Opening requests get SE
  // or LE with a rate and OM without.
  if (type.empty()) {
    const Tick& t = prices_[i];
    if (trade || o.netQuantity) {
      const double market = o.buySell == "B" ? t.ask : t.bid;
      type = !hasRate ? "CM" : ((o.buySell == "S") == (rate > market) ? "L" : "S");
    } else if (hasRate) {  // a stop entry waits for the price to move its way, a limit against it
      type = (o.buySell == "B" ? rate > t.ask : rate < t.bid) ? "SE" : "LE";
    } else {
      type = "OM";
    }
  }
  o.type = type;
  if (type != "OM" && type != "CM" && type != "SE" && type != "LE" && type != "S" && type != "L")
    return error = "Unsupported order type: " + type, false;
  // CM, S and L close a position and get stage C; every type except the two market types is
  // conditional and waits for a price.
  const bool closing = type == "CM" || type == "S" || type == "L";
  o.stage = closing ? "C" : "O";
  o.conditional = type != "OM" && type != "CM";
  // Only a net-quantity CM may close without a trade id; it then closes every opposite trade of
  // the account and offer.
  if (closing && !trade && !(type == "CM" && o.netQuantity)) return error = "TradeID (4) is missing", false;
  if (trade && trade->buySell == o.buySell) return error = "A closing order must be opposite to trade " + trade->id, false;
  if (!in.marketOpen) return error = "Market is closed: " + in.symbol, false;
  // A quantity given as a non-integer number is rejected; with none given, the trade's amount, or
  // 0, is used.
  if (!m.integer(BrokerParamQuantity, o.amount)) {
    double q;
    if (m.real(BrokerParamQuantity, q)) return error = "Bad quantity: " + fmt(q), false;
    o.amount = trade ? trade->amount : 0;
  }
  // Stop and limit orders always cover the whole trade, whatever quantity was asked.
  if (type == "S" || type == "L") o.amount = trade->amount;
  const int lot = accounts_[o.accountId].config->baseUnitSize;
  // Example: with lot 1000, min 1000 and max 5000000, amount 2500 fails as not a multiple of the
  // lot. A net-quantity CM without a trade skips the check, since the net close uses each trade's
  // own amount.
  if (!(type == "CM" && o.netQuantity && !trade) &&
      (o.amount <= 0 || o.amount < in.minQuantity || o.amount > in.maxQuantity || o.amount % lot != 0 ||
       (trade && o.amount > trade->amount)))
    return error = "Bad quantity: " + std::to_string(o.amount) + " (a multiple of " + std::to_string(lot) + " from " +
                   std::to_string(in.minQuantity) + " to " + std::to_string(in.maxQuantity) +
                   (trade ? ", at most the trade's amount" : "") + ")",
           false;
  m.text(BrokerParamPegType, o.pegType);
  m.real(BrokerParamPegOffset, o.pegOffset);
  o.pegType = upperFirst(o.pegType);
  // A conditional order needs a positive rate; a stop or limit on a trade may instead derive it
  // from a peg type and offset through pegRate.
  if (o.conditional) {
    if (hasRate) o.rate = rate;
    else if ((type == "S" || type == "L") && !o.pegType.empty()) o.rate = pegRate(o.pegType, o.pegOffset, *trade);
    if (o.rate <= 0) return error = "Rate (7) is missing", false;
  }
  m.text(BrokerParamTimeInForce, o.timeInForce);
  m.text(BrokerParamCustomID, o.requestTxt);
  m.integer(BrokerParamTrailStep, o.trailStep);
  // Stop and limit rates or pegs for the trade to be opened are read only for opening orders;
  // openAtMarket attaches them after the fill.
  if (!closing) {
    m.real(BrokerParamRateStop, o.stop);
    m.real(BrokerParamRateLimit, o.limit);
    m.text(BrokerParamPegTypeStop, o.stopPegType);
    m.real(BrokerParamPegPriceOffsetPipsStop, o.stopPegOffset);
    m.text(BrokerParamPegTypeLimit, o.limitPegType);
    m.real(BrokerParamPegPriceOffsetPipsLimit, o.limitPegOffset);
    o.stopPegType = upperFirst(o.stopPegType);
    o.limitPegType = upperFirst(o.limitPegType);
  }
  return true;
}

// Validates the request, checks margin for an immediate market open, records the order, inserts
// its row and reports success, then executes. group, groupType and primaryId place it in a
// contingency group; active false keeps an OTO dependent from triggering.
void TradingDesk::createOrder(const ValueMapImpl& map, const std::string& requestId, const std::string& group,
                              int groupType, const std::string& primaryId, bool active) {
  Order o;
  std::string error;
  if (!readOrder(map, o, error)) return failed_(requestId, error);
  if (o.type == "OM" && requiredMargin(o.offerId, o.amount, o.accountId) > usableMargin(o.accountId))
    return failed_(requestId, "Insufficient margin for " + std::to_string(o.amount) + " on account " + o.accountId);
  o.id = nextId(orderCounter_);
  o.requestId = requestId;
  o.statusTime = now_;
  o.contingentId = group;
  o.contingencyType = groupType;
  o.primaryId = primaryId;
  o.active = active;
  if (o.type == "S" || o.type == "L") {  // one stop and one limit per trade: the new one replaces the old
    std::vector<std::string> old;
    for (const auto& [id, other] : orders_)
      if (other.tradeId == o.tradeId && other.type == o.type) old.push_back(id);
    for (const std::string& id : old) cancelOrder(id, "C");
  }
  orders_[o.id] = o;
  tables_->table(BrokerTableOrders)->insert(orderCells(o));
  // The response comes after the order row's insert event and before any fill, so the caller sees
  // the order created and then the fill or close through the table events that follow.
  completed_(requestId, BrokerResponseCreateOrder, o.id);
  if (o.type == "OM") {
    openAtMarket(o);
  } else if (o.type == "CM") {
    closeAtMarket(o);
  } else if (o.type == "S" || o.type == "L") {
    Trade& t = trades_[o.tradeId];
    (o.type == "S" ? t.stop : t.limit) = o.rate;
    updateTradeRow(t);
  }
}

// OCO puts every child into one new group. OTO makes the first child the primary, and later
// children name it as their primary.
void TradingDesk::createCompound(RequestImpl* request) {
  const std::string group = nextId(groupCounter_);
  const bool oto = request->command() == "CreateOTO";
  std::string primaryId;
  for (size_t n = 0; n < request->children.size(); ++n) {
    RequestImpl* child = request->children[n].get();
    if (!oto) {
      createOrder(*child->map, child->id(), group, BrokerContingencyOCO, "", true);
      continue;
    }
    if (n == 0) {
      // Creation succeeded only if orderCounter_ moved; the primary's id is then taken as the
      // decimal form of the next counter value.
      long before = orderCounter_;
      createOrder(*child->map, child->id(), group, BrokerContingencyOTO, "", true);
      if (orderCounter_ == before) primaryId.clear();
      else primaryId = std::to_string(before + 1);
      // If the primary failed, every remaining child fails with it and none is created.
      if (primaryId.empty()) {
        for (size_t k = 1; k < request->children.size(); ++k)
          failed_(request->children[k]->id(), "The primary order of the group failed");
        return;
      }
      continue;
    }
    // Dependents wait for the primary unless it has already filled.
    auto p = orders_.find(primaryId);
    // An OM primary has already left orders_ here, so p is end and the dependent starts active;
    // for a waiting primary, afterFill activates the dependents when it fills.
    bool primaryWaiting = p != orders_.end() && p->second.status == "W";
    createOrder(*child->map, child->id(), group, BrokerContingencyOTO, primaryId, !primaryWaiting);
  }
}

// Cancelling with status C also takes any waiting OTO dependents with it, before the response is
// sent.
void TradingDesk::deleteOrder(const ValueMapImpl& map, const std::string& requestId) {
  std::string id;
  map.text(BrokerParamOrderID, id);
  if (!orders_.count(id)) return failed_(requestId, "Unknown order: " + id);
  cancelOrder(id, "C");
  completed_(requestId, BrokerResponseCommand, id);
}

// Only conditional orders still waiting can be edited.
void TradingDesk::editOrder(const ValueMapImpl& map, const std::string& requestId) {
  std::string id;
  map.text(BrokerParamOrderID, id);
  auto it = orders_.find(id);
  if (it == orders_.end()) return failed_(requestId, "Unknown order: " + id);
  Order& o = it->second;
  if (!o.conditional || o.status != "W") return failed_(requestId, "Only waiting entry, stop and limit orders can be edited");
  double rate;
  int amount;
  // A quantity applies only to entry orders; stops and limits keep following their trade's amount,
  // so a quantity for them is ignored.
  if (map.integer(BrokerParamQuantity, amount) && !(o.type == "S" || o.type == "L")) {
    const InstrumentConfig& in = config_->instruments[instrumentOf(o.offerId)];
    const int lot = accounts_[o.accountId].config->baseUnitSize;
    if (amount <= 0 || amount < in.minQuantity || amount > in.maxQuantity || amount % lot != 0)
      return failed_(requestId, "Bad quantity: " + std::to_string(amount));
    o.amount = amount;
  }
  if (map.real(BrokerParamRate, rate)) {
    if (rate <= 0) return failed_(requestId, "Bad rate: " + fmt(rate));
    o.rate = rate;
  }
  // Attached stop and limit rates can change only on opening orders.
  if (o.stage == "O") {
    map.real(BrokerParamRateStop, o.stop);
    map.real(BrokerParamRateLimit, o.limit);
  }
  o.statusTime = now_;
  updateOrderRow(o);
  // Editing a trade's stop or limit also moves the rate shown on the trade row.
  if (o.type == "S" || o.type == "L") {
    Trade& t = trades_[o.tradeId];
    (o.type == "S" ? t.stop : t.limit) = o.rate;
    updateTradeRow(t);
  }
  completed_(requestId, BrokerResponseCommand, id);
}

// Handles RemoveFromContingencyGroup, JoinToNewContingencyGroup and, for any other command,
// joining an existing group. Each child names one order and gets its own response, so an unknown
// order fails that child alone.
void TradingDesk::groupCommand(const std::string& command, RequestImpl* request) {
  std::string group;
  // The group type defaults to OCO when the request gives none; only a new group uses it.
  int type = BrokerContingencyOCO;
  request->map->integer(BrokerParamContingencyType, type);
  if (command == "JoinToNewContingencyGroup") group = nextId(groupCounter_);
  for (const Ref<RequestImpl>& child : request->children) {
    const ValueMapImpl& m = *child->map;
    std::string id;
    m.text(BrokerParamOrderID, id);
    auto it = orders_.find(id);
    if (it == orders_.end()) {
      failed_(child->id(), "Unknown order: " + id);
      continue;
    }
    Order& o = it->second;
    if (command == "RemoveFromContingencyGroup") {
      // Leaving a group also clears the primary and makes the order active, so a former OTO
      // dependent can trigger on its own.
      o.contingentId.clear();
      o.contingencyType = BrokerContingencyNone;
      o.primaryId.clear();
      o.active = true;
    } else if (command == "JoinToNewContingencyGroup") {
      o.contingentId = group;
      o.contingencyType = type;
    } else {
      std::string existing;
      // The group id comes from the child, else from the parent request; its type is copied from
      // an order already in that group, and a group with no orders counts as unknown.
      if (!m.text(BrokerParamContingencyID, existing)) request->map->text(BrokerParamContingencyID, existing);
      int existingType = -1;
      for (const auto& [oid, other] : orders_)
        if (!existing.empty() && other.contingentId == existing) existingType = other.contingencyType;
      if (existingType < 0) {
        failed_(child->id(), "Unknown contingency group: " + existing);
        continue;
      }
      o.contingentId = existing;
      o.contingencyType = existingType;
    }
    o.statusTime = now_;
    updateOrderRow(o);
    completed_(child->id(), BrokerResponseCommand, id);
  }
}

// ---- execution ----

void TradingDesk::openAtMarket(Order& o) {
  // Marks the order executing, opens the trade at the ask for a buy or the bid for a sell, marks
  // it filled and removes it. done is a copy because o may be the entry in orders_ that the erase
  // destroys.
  const Tick& t = prices_[instrumentOf(o.offerId)];
  const double price = o.buySell == "B" ? t.ask : t.bid;
  o.status = "E";
  updateOrderRow(o);
  const std::string tradeId = openTrade(o, price);
  o.status = "F";
  o.executionRate = price;
  Order done = o;
  updateOrderRow(done);
  orders_.erase(done.id);
  tables_->table(BrokerTableOrders)->remove(done.id);
  Trade& tr = trades_[tradeId];
  double stop = done.stop, limit = done.limit;
  // A pegged stop or limit with a nonzero offset overrides a fixed rate, measured from the new
  // trade.
  if (!done.stopPegType.empty() && done.stopPegOffset != 0) stop = pegRate(done.stopPegType, done.stopPegOffset, tr);
  if (!done.limitPegType.empty() && done.limitPegOffset != 0) limit = pegRate(done.limitPegType, done.limitPegOffset, tr);
  if (stop > 0) attach(tradeId, "S", stop, done.requestId);
  if (limit > 0) attach(tradeId, "L", limit, done.requestId);
  refreshAccount(done.accountId);
  refreshSummary(done.offerId);
  // afterFill runs once the order is gone from orders_, so its OCO sweep cannot find the filled
  // order itself.
  afterFill(done);
}

// closing is a copy because closeTrade cancels other orders and changes orders_; the order is
// looked up again afterwards and the fill step skipped if it is gone.
void TradingDesk::closeAtMarket(Order& o) {
  const Tick& t = prices_[instrumentOf(o.offerId)];
  const double price = o.buySell == "B" ? t.ask : t.bid;
  o.status = "E";
  updateOrderRow(o);
  Order closing = o;
  if (!closing.tradeId.empty()) {
    closeTrade(closing.tradeId, closing.amount, price, closing);
  } else {  // net close: every trade of the account and offer on the other side
    std::vector<std::string> ids;
    for (const auto& [id, tr] : trades_)
      if (tr.accountId == closing.accountId && tr.offerId == closing.offerId && tr.buySell != closing.buySell)
        ids.push_back(id);
    // A net close closes each opposite trade in full at one price, regardless of the order's
    // amount.
    for (const std::string& id : ids) closeTrade(id, trades_[id].amount, price, closing);
  }
  auto it = orders_.find(closing.id);
  if (it == orders_.end()) return;
  it->second.status = "F";
  it->second.executionRate = price;
  updateOrderRow(it->second);
  orders_.erase(it);
  tables_->table(BrokerTableOrders)->remove(closing.id);
}

void TradingDesk::fillEntry(const std::string& orderId) {
  Order& o = orders_[orderId];
  // Margin is checked again at the fill, against prices at that moment; a failure cancels the
  // order with status R.
  if (requiredMargin(o.offerId, o.amount, o.accountId) > usableMargin(o.accountId)) {
    cancelOrder(orderId, "R");  // rejected at the fill for want of margin
    return;
  }
  openAtMarket(o);
}

void TradingDesk::fillClose(const std::string& orderId) {
  Order& o = orders_[orderId];
  // If the trade closed before this order triggered, the order is cancelled; otherwise it closes
  // the trade's current amount, which partial closes may have reduced.
  if (!trades_.count(o.tradeId)) {
    cancelOrder(orderId, "C");
    return;
  }
  o.amount = trades_[o.tradeId].amount;
  closeAtMarket(o);
}

// After an OCO member fills, every other order in its group is cancelled; orders whose primary is
// the filled order become active. Cancels are gathered first because cancelOrder erases from
// orders_.
void TradingDesk::afterFill(const Order& filled) {
  std::vector<std::string> cancel;
  for (auto& [id, o] : orders_) {
    if (filled.contingencyType == BrokerContingencyOCO && !filled.contingentId.empty() &&
        o.contingentId == filled.contingentId)
      cancel.push_back(id);
    if (o.primaryId == filled.id && !o.active) {
      o.active = true;
      updateOrderRow(o);
    }
  }
  for (const std::string& id : cancel) cancelOrder(id, "C");
}

// The trade records the quote counter current at the fill as its open quote, and revalue sets its
// close price and P/L before the row is inserted.
std::string TradingDesk::openTrade(const Order& o, double price) {
  Trade t;
  t.id = nextId(tradeCounter_);
  t.accountId = o.accountId;
  t.offerId = o.offerId;
  t.buySell = o.buySell;
  t.amount = o.amount;
  t.openRate = price;
  t.openTime = now_;
  t.openOrderId = o.id;
  t.openOrderReqId = o.requestId;
  t.openTxt = o.requestTxt;
  t.openQuoteId = std::to_string(quoteCounter_);
  t.usedMargin = requiredMargin(o.offerId, o.amount, o.accountId);
  revalue(t);
  trades_[t.id] = t;
  tables_->table(BrokerTableTrades)->insert(tradeCells(t));
  return t.id;
}

// Creates the stop (S) or limit (L) closing order for a trade, on the opposite side and for its
// full amount, then shows the rate on the trade row.
void TradingDesk::attach(const std::string& tradeId, const std::string& type, double rate, const std::string& requestId) {
  Trade& t = trades_[tradeId];
  Order o;
  o.id = nextId(orderCounter_);
  o.requestId = requestId;
  o.accountId = t.accountId;
  o.offerId = t.offerId;
  o.tradeId = t.id;
  o.buySell = t.buySell == "B" ? "S" : "B";
  o.type = type;
  o.stage = "C";
  o.conditional = true;
  o.amount = t.amount;
  o.rate = rate;
  o.statusTime = now_;
  orders_[o.id] = o;
  tables_->table(BrokerTableOrders)->insert(orderCells(o));
  (type == "S" ? t.stop : t.limit) = rate;
  updateTradeRow(t);
}

// Books a close of amount units at price. Example: a buy of 10000 opened at 1.1000 and closed at
// 1.1050, multiplier 1, pointSize 0.0001, gives diff 0.0050, gross 50 in the profit currency and
// PL 50 points; commission 0.5 per base unit of 1000 costs 5.
void TradingDesk::closeTrade(const std::string& tradeId, int amount, double price, const Order& closing) {
  auto it = trades_.find(tradeId);
  if (it == trades_.end()) return;
  Trade& t = it->second;
  const InstrumentConfig& in = config_->instruments[instrumentOf(t.offerId)];
  Account& a = accounts_[t.accountId];
  const double sign = t.buySell == "B" ? 1 : -1;
  const double diff = (price - t.openRate) * sign;
  const double gross = toAccountCurrency(diff * amount * in.contractMultiplier, in.profitCurrency);
  const double commission = in.commission * amount / a.config->baseUnitSize;
  // An amount at or above the trade's closes it in full; a partial close gets a fresh trade id for
  // its closed row, while the open trade keeps its own.
  const bool full = amount >= t.amount;
  Cells c = blank(BrokerTableClosedTrades);
  c[ClosedCol::TradeID].s = full ? t.id : nextId(tradeCounter_);
  c[ClosedCol::AccountID].s = t.accountId;
  c[ClosedCol::AccountName].s = a.config->name;
  c[ClosedCol::AccountKind].s = a.config->kind;
  c[ClosedCol::OfferID].s = t.offerId;
  c[ClosedCol::Amount].i = amount;
  c[ClosedCol::BuySell].s = t.buySell;
  c[ClosedCol::GrossPL].d = gross;
  c[ClosedCol::Commission].d = commission;
  c[ClosedCol::OpenRate].d = t.openRate;
  c[ClosedCol::OpenQuoteID].s = t.openQuoteId;
  c[ClosedCol::OpenTime].d = toOle(t.openTime);
  c[ClosedCol::OpenOrderID].s = t.openOrderId;
  c[ClosedCol::OpenOrderReqID].s = t.openOrderReqId;
  c[ClosedCol::OpenOrderRequestTXT].s = t.openTxt;
  c[ClosedCol::CloseRate].d = price;
  c[ClosedCol::CloseQuoteID].s = std::to_string(quoteCounter_);
  c[ClosedCol::CloseTime].d = toOle(now_);
  c[ClosedCol::CloseOrderID].s = closing.id;
  c[ClosedCol::CloseOrderReqID].s = closing.requestId;
  c[ClosedCol::CloseOrderRequestTXT].s = closing.requestTxt;
  c[ClosedCol::PL].d = diff / in.pointSize;
  tables_->table(BrokerTableClosedTrades)->insert(std::move(c));
  // Balance and day P/L take the realized gross minus commission.
  a.balance += gross - commission;
  a.dayPl += gross - commission;
  // Copied because the full-close branch erases t.
  const std::string offerId = t.offerId, accountId = t.accountId;
  if (full) {
    std::vector<std::string> attached;
    // A full close cancels every other order on the trade, such as its stop and limit.
    for (const auto& [id, o] : orders_)
      if (o.tradeId == tradeId && id != closing.id) attached.push_back(id);
    for (const std::string& id : attached) cancelOrder(id, "C");
    trades_.erase(tradeId);
    tables_->table(BrokerTableTrades)->remove(tradeId);
  } else {
    // A partial close shrinks the trade, recomputes its margin and P/L, and resizes its stop and
    // limit to the remaining amount.
    t.amount -= amount;
    t.usedMargin = requiredMargin(t.offerId, t.amount, t.accountId);
    revalue(t);
    updateTradeRow(t);
    for (auto& [id, o] : orders_)
      if (o.tradeId == tradeId && id != closing.id && (o.type == "S" || o.type == "L")) {
        o.amount = t.amount;
        updateOrderRow(o);
      }
  }
  refreshAccount(accountId);
  refreshSummary(offerId);
}

// The order is copied and its final status written to its row before the row is deleted, so
// listeners see the status change and then the delete.
void TradingDesk::cancelOrder(const std::string& orderId, const char* status) {
  auto it = orders_.find(orderId);
  if (it == orders_.end()) return;
  Order o = it->second;
  o.status = status;
  o.statusTime = now_;
  updateOrderRow(o);
  orders_.erase(it);
  tables_->table(BrokerTableOrders)->remove(orderId);
  auto t = trades_.find(o.tradeId);
  // Removing a trade's stop or limit zeroes that rate on the trade.
  if (t != trades_.end() && (o.type == "S" || o.type == "L")) {
    (o.type == "S" ? t->second.stop : t->second.limit) = 0;
    updateTradeRow(t->second);
  }
  std::vector<std::string> dependents;  // an OTO primary takes its waiting dependents with it
  for (const auto& [id, d] : orders_)
    if (d.primaryId == orderId && !d.active) dependents.push_back(id);
  // Recursive: each cancelled dependent in turn cancels its own inactive dependents.
  for (const std::string& id : dependents) cancelOrder(id, "C");
}

// ---- money ----

double TradingDesk::pegRate(const std::string& pegType, double offset, const Trade& t) const {
  // O pegs to the open rate, any other type to the price the trade would close at now (bid for a
  // buy, ask for a sell); offset is in points, so a buy opened at 1.1000 with O, offset -20 and
  // pointSize 0.0001 gives 1.0980.
  const size_t i = instrumentOf(t.offerId);
  const Tick& p = prices_[i];
  const double base = pegType == "O" ? t.openRate : (t.buySell == "B" ? p.bid : p.ask);
  return base + offset * config_->instruments[i].pointSize;
}

double TradingDesk::requiredMargin(const std::string& offerId, int amount, const std::string& accountId) const {
  const InstrumentConfig& in = config_->instruments[instrumentOf(offerId)];
  // mmr is charged per base unit: mmr 20, amount 10000 and base unit 1000 require 200.
  return in.mmr * amount / accounts_.at(accountId).config->baseUnitSize;
}

// Balance plus the floating gross P/L of the account's trades, minus their used margin; the same
// figure accountCells shows as UsableMargin.
double TradingDesk::usableMargin(const std::string& accountId) const {
  const Account& a = accounts_.at(accountId);
  double equity = a.balance, used = 0;
  for (const auto& [id, t] : trades_)
    if (t.accountId == accountId) {
      equity += t.grossPl;
      used += t.usedMargin;
    }
  return equity - used;
}

// Converts into the configured base currency with the mid price of a pair quoted either way: with
// base USD, USD/JPY at 150 turns 15000 JPY into 100, and EUR/USD at 1.10 turns 100 EUR into 110.
// An empty or equal currency returns the amount unchanged.
double TradingDesk::toAccountCurrency(double amount, const std::string& currency) const {
  const std::string& acct = config_->baseCurrency;
  if (currency == acct || currency.empty()) return amount;
  // i is also bounded by prices_, so a call before open, when prices_ may be empty, falls through
  // to the unconverted amount.
  for (size_t i = 0; i < config_->instruments.size() && i < prices_.size(); ++i) {
    const std::string& s = config_->instruments[i].symbol;
    const double mid = (prices_[i].bid + prices_[i].ask) / 2;
    if (s == acct + "/" + currency && mid > 0) return amount / mid;
    if (s == currency + "/" + acct) return amount * mid;
  }
  return amount;  // no rate to convert with: the server treats the currencies as equal
}

// Marks the trade at the side it would close on, a buy at the bid and a sell at the ask; pl is in
// points, grossPl in account currency.
void TradingDesk::revalue(Trade& t) {
  const size_t i = instrumentOf(t.offerId);
  const InstrumentConfig& in = config_->instruments[i];
  const Tick& p = prices_[i];
  t.close = t.buySell == "B" ? p.bid : p.ask;
  const double diff = (t.close - t.openRate) * (t.buySell == "B" ? 1 : -1);
  t.pl = diff / in.pointSize;
  t.grossPl = toAccountCurrency(diff * t.amount * in.contractMultiplier, in.profitCurrency);
}

void TradingDesk::refreshAccount(const std::string& accountId) {
  // The whole account row is rebuilt, since equity and margin depend on every trade of the
  // account.
  tables_->table(BrokerTableAccounts)->update(accountId, [&](Cells& c) { c = accountCells(accounts_[accountId]); });
}

// Aggregates the open trades of one offer into its summary row, removing the row when none remain
// and inserting it when it is new.
void TradingDesk::refreshSummary(const std::string& offerId) {
  const size_t i = instrumentOf(offerId);
  Cells c = blank(BrokerTableSummary);
  double buyOpen = 0, sellOpen = 0;
  int trades = 0;
  for (const auto& [id, t] : trades_) {
    if (t.offerId != offerId) continue;
    ++trades;
    const bool buy = t.buySell == "B";
    (buy ? c[SummaryCol::BuyAmount].i : c[SummaryCol::SellAmount].i) += t.amount;
    (buy ? c[SummaryCol::BuyNetPL].d : c[SummaryCol::SellNetPL].d) += t.grossPl;
    (buy ? buyOpen : sellOpen) += t.openRate * t.amount;
    c[SummaryCol::GrossPL].d += t.grossPl;
  }
  TableImpl* table = tables_->table(BrokerTableSummary);
  Cells existing;
  const bool present = table->read(offerId, existing);
  if (trades == 0) {
    if (present) table->remove(offerId);
    return;
  }
  c[SummaryCol::OfferID].s = offerId;
  c[SummaryCol::DefaultSortOrder].i = static_cast<int>(i);
  // Average open rates are weighted by amount: buys of 10000 at 1.10 and 20000 at 1.20 give 35000
  // / 30000, about 1.1667. A side with no amount shows 0.
  c[SummaryCol::BuyAvgOpen].d = c[SummaryCol::BuyAmount].i ? buyOpen / c[SummaryCol::BuyAmount].i : 0;
  c[SummaryCol::SellAvgOpen].d = c[SummaryCol::SellAmount].i ? sellOpen / c[SummaryCol::SellAmount].i : 0;
  // BuyClose is the bid and SellClose the ask, the prices each side would close at.
  c[SummaryCol::BuyClose].d = prices_[i].bid;
  c[SummaryCol::SellClose].d = prices_[i].ask;
  c[SummaryCol::Amount].i = c[SummaryCol::BuyAmount].i + c[SummaryCol::SellAmount].i;
  // Net P/L is set equal to gross.
  c[SummaryCol::NetPL].d = c[SummaryCol::GrossPL].d;
  if (present) table->update(offerId, [&](Cells& row) { row = c; });
  else table->insert(std::move(c));
}

// ---- rows ----

void TradingDesk::updateOrderRow(const Order& o) {
  // Builds the whole row outside the table's lock and copies it in inside the update callback.
  Cells c = orderCells(o);
  tables_->table(BrokerTableOrders)->update(o.id, [&](Cells& row) { row = c; });
}

void TradingDesk::updateTradeRow(const Trade& t) {
  Cells c = tradeCells(t);
  tables_->table(BrokerTableTrades)->update(t.id, [&](Cells& row) { row = c; });
}

// Maps an Order onto the orders layout; the account must exist, since at throws otherwise.
Cells TradingDesk::orderCells(const Order& o) const {
  Cells c = blank(BrokerTableOrders);
  const Account& a = accounts_.at(o.accountId);
  c[OrderCol::OrderID].s = o.id;
  c[OrderCol::RequestID].s = o.requestId;
  c[OrderCol::AccountID].s = o.accountId;
  c[OrderCol::AccountName].s = a.config->name;
  c[OrderCol::OfferID].s = o.offerId;
  c[OrderCol::TradeID].s = o.tradeId;
  c[OrderCol::NetQuantity].b = o.netQuantity;
  c[OrderCol::BuySell].s = o.buySell;
  c[OrderCol::Type].s = o.type;
  c[OrderCol::Status].s = o.status;
  c[OrderCol::Amount].i = o.amount;
  c[OrderCol::Rate].d = o.rate;
  c[OrderCol::ExecutionRate].d = o.executionRate;
  c[OrderCol::TimeInForce].s = o.timeInForce;
  c[OrderCol::StatusTime].d = toOle(o.statusTime);
  c[OrderCol::Stage].s = o.stage;
  c[OrderCol::IsConditional].b = o.conditional;
  c[OrderCol::PegType].s = o.pegType;
  c[OrderCol::PegOffset].d = o.pegOffset;
  c[OrderCol::TrailStep].i = o.trailStep;
  c[OrderCol::TrailRate].d = o.trailRate;
  c[OrderCol::ContingentOrderID].s = o.contingentId;
  c[OrderCol::ContingencyType].i = o.contingencyType;
  c[OrderCol::PrimaryID].s = o.primaryId;
  // OriginAmount shows the current amount; FilledAmount is the full amount once the status is F
  // and 0 before.
  c[OrderCol::OriginAmount].i = o.amount;
  c[OrderCol::FilledAmount].i = o.status == "F" ? o.amount : 0;
  // Working only while active and waiting, so an inactive OTO dependent shows as not working.
  c[OrderCol::WorkingIndicator].b = o.active && o.status == "W";
  c[OrderCol::RequestTXT].s = o.requestTxt;
  c[OrderCol::Stop].d = o.stop;
  c[OrderCol::Limit].d = o.limit;
  return c;
}

Cells TradingDesk::tradeCells(const Trade& t) const {
  Cells c = blank(BrokerTableTrades);
  const Account& a = accounts_.at(t.accountId);
  c[TradeCol::TradeID].s = t.id;
  c[TradeCol::AccountID].s = t.accountId;
  c[TradeCol::AccountName].s = a.config->name;
  c[TradeCol::AccountKind].s = a.config->kind;
  c[TradeCol::OfferID].s = t.offerId;
  c[TradeCol::Amount].i = t.amount;
  c[TradeCol::BuySell].s = t.buySell;
  c[TradeCol::OpenRate].d = t.openRate;
  c[TradeCol::OpenTime].d = toOle(t.openTime);
  c[TradeCol::OpenQuoteID].s = t.openQuoteId;
  c[TradeCol::OpenOrderID].s = t.openOrderId;
  c[TradeCol::OpenOrderReqID].s = t.openOrderReqId;
  c[TradeCol::OpenOrderRequestTXT].s = t.openTxt;
  c[TradeCol::Commission].d = t.commission;
  c[TradeCol::UsedMargin].d = t.usedMargin;
  c[TradeCol::Close].d = t.close;
  c[TradeCol::PL].d = t.pl;
  c[TradeCol::GrossPL].d = t.grossPl;
  c[TradeCol::Stop].d = t.stop;
  c[TradeCol::Limit].d = t.limit;
  return c;
}

// Sums floating gross P/L and used margin over the account's open trades. Equity is balance plus
// gross, and the margin call flag is Y when positions exist and equity has fallen below the used
// margin.
Cells TradingDesk::accountCells(const Account& a) const {
  Cells c = blank(BrokerTableAccounts);
  double gross = 0, used = 0;
  for (const auto& [id, t] : trades_)
    if (t.accountId == a.config->id) {
      gross += t.grossPl;
      used += t.usedMargin;
    }
  c[AccountCol::AccountID].s = a.config->id;
  c[AccountCol::AccountName].s = a.config->name;
  c[AccountCol::AccountKind].s = a.config->kind;
  c[AccountCol::Balance].d = a.balance;
  c[AccountCol::Equity].d = a.balance + gross;
  c[AccountCol::UsedMargin].d = used;
  c[AccountCol::UsableMargin].d = a.balance + gross - used;
  c[AccountCol::GrossPL].d = gross;
  c[AccountCol::DayPL].d = a.dayPl;
  c[AccountCol::MarginCallFlag].s = used > 0 && a.balance + gross < used ? "Y" : "N";
  c[AccountCol::MaintenanceType].s = a.config->maintenanceType;
  c[AccountCol::BaseUnitSize].i = a.config->baseUnitSize;
  return c;
}

}  // namespace brokersim
