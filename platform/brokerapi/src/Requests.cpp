/*
 * Builds and validates requests from value maps filled in by the caller, and lists the fixed set
 * of chart timeframes. A failed factory call returns null and stores its message in a thread-local
 * string that getLastError returns. Each create call clears that string first. Order requests
 * deep-copy the caller's map, and compound or group commands get one child request per child map.
 * Snapshot requests take an instrument and a timeframe first; fillMarketDataSnapshotRequestTime
 * then adds the time range.
 */
#include "Requests.h"

#include <atomic>
#include <cmath>

namespace brokersim {
namespace {

// Thread-local, so factory calls on different threads never overwrite each other's message.
thread_local std::string tLastError;

// fetch_add returns the old value, so the first id is "1001"; the counter is atomic and
// process-wide, so no two requests share an id.
std::string nextRequestId() {
  static std::atomic<long> counter{1000};
  return std::to_string(counter.fetch_add(1) + 1);
}

// Each entry holds id, unit, size and query depth, so every timeframe caps a snapshot at 300 bars.
// Ids are matched case-sensitively: "m1" is one minute, "M1" one month.
const std::vector<TimeframeDef> kTimeframes = {
    {"t1", BrokerTimeframeTick, 1, 300},   {"m1", BrokerTimeframeMinute, 1, 300},
    {"m5", BrokerTimeframeMinute, 5, 300}, {"m15", BrokerTimeframeMinute, 15, 300},
    {"m30", BrokerTimeframeMinute, 30, 300}, {"H1", BrokerTimeframeHour, 1, 300},
    {"H2", BrokerTimeframeHour, 2, 300},   {"H3", BrokerTimeframeHour, 3, 300},
    {"H4", BrokerTimeframeHour, 4, 300},   {"H6", BrokerTimeframeHour, 6, 300},
    {"H8", BrokerTimeframeHour, 8, 300},   {"D1", BrokerTimeframeDay, 1, 300},
    {"W1", BrokerTimeframeWeek, 1, 300},   {"M1", BrokerTimeframeMonth, 1, 300}};

class TimeframeImpl : public RefCounted<IBrokerTimeframe> {
 public:
  explicit TimeframeImpl(const TimeframeDef& def) : def_(def) {}
  const char* getID() override { return def_.id; }
  int getUnit() override { return def_.unit; }
  int getSize() override { return def_.size; }
  int getQueryDepth() override { return def_.queryDepth; }

 private:
  TimeframeDef def_;
};

class TimeframeCollectionImpl : public RefCounted<IBrokerTimeframeCollection> {
 public:
  int size() override { return static_cast<int>(kTimeframes.size()); }
  IBrokerTimeframe* get(int index) override {
    // Each call returns a new object holding a copy of the definition, which the caller releases.
    return index < 0 || index >= size() ? nullptr : new TimeframeImpl(kTimeframes[index]);
  }
  IBrokerTimeframe* get(const char* id) override {
    const TimeframeDef* def = id ? findTimeframe(id) : nullptr;
    return def ? new TimeframeImpl(*def) : nullptr;
  }
};

// For these commands every child map must carry an OrderID, which createOrderRequest checks.
bool isGroupCommand(const std::string& c) {
  return c == "JoinToExistingContingencyGroup" || c == "JoinToNewContingencyGroup" || c == "RemoveFromContingencyGroup";
}

// Records the message and returns null, so each validation step can end with `return fail(...)`.
IBrokerRequest* fail(const std::string& error) {
  tLastError = error;
  return nullptr;
}

}  // namespace

const std::vector<TimeframeDef>& timeframes() { return kTimeframes; }

const TimeframeDef* findTimeframe(const std::string& id) {
  for (const TimeframeDef& t : kTimeframes)
    if (id == t.id) return &t;
  return nullptr;
}

void ValueMapImpl::setString(int param, const char* value) {
  ParamValue v;
  v.kind = ParamValue::Text;
  // A null string is stored as empty text.
  v.text = value ? value : "";
  values_[param] = v;
}
void ValueMapImpl::setDouble(int param, double value) {
  ParamValue v;
  v.kind = ParamValue::Real;
  v.real = value;
  values_[param] = v;
}
void ValueMapImpl::setInt(int param, int value) {
  ParamValue v;
  v.kind = ParamValue::Integer;
  v.integer = value;
  values_[param] = v;
}
void ValueMapImpl::setBoolean(int param, bool value) {
  ParamValue v;
  v.kind = ParamValue::Boolean;
  v.boolean = value;
  values_[param] = v;
}
void ValueMapImpl::appendChild(IBrokerValueMap* child) {
  // The parent keeps a reference to the child, so edits made to the child after appending show
  // through the parent until clone().
  if (child != nullptr) children_.push_back(Ref<ValueMapImpl>::share(static_cast<ValueMapImpl*>(child)));
}
IBrokerValueMap* ValueMapImpl::getChild(int index) {
  if (index < 0 || index >= getChildrenCount()) return nullptr;
  // The caller receives its own reference and must release it.
  children_[index]->addRef();
  return children_[index].get();
}

bool ValueMapImpl::text(int param, std::string& out) const {
  auto it = values_.find(param);
  if (it == values_.end() || it->second.kind != ParamValue::Text) return false;
  out = it->second.text;
  return true;
}
bool ValueMapImpl::real(int param, double& out) const {
  auto it = values_.find(param);
  if (it == values_.end()) return false;
  // An integer value also reads as real.
  if (it->second.kind == ParamValue::Real) out = it->second.real;
  else if (it->second.kind == ParamValue::Integer) out = it->second.integer;
  else return false;
  return true;
}
bool ValueMapImpl::integer(int param, int& out) const {
  auto it = values_.find(param);
  if (it == values_.end()) return false;
  if (it->second.kind == ParamValue::Integer) {
    out = it->second.integer;
    return true;
  }
  // A real counts as an integer only if whole and within ±2e9: 5.0 gives 5, while 5.5 and 3e9
  // fail.
  double r = it->second.real;
  if (it->second.kind != ParamValue::Real || r != std::floor(r) || std::fabs(r) > 2e9) return false;
  out = static_cast<int>(r);
  return true;
}
bool ValueMapImpl::boolean(int param, bool& out) const {
  auto it = values_.find(param);
  if (it == values_.end()) return false;
  // Text reads true only if it starts with 'Y' or 'y', so "yes" is true and "N" or "" false; a
  // real fails.
  if (it->second.kind == ParamValue::Boolean) out = it->second.boolean;
  else if (it->second.kind == ParamValue::Integer) out = it->second.integer != 0;
  else if (it->second.kind == ParamValue::Text) out = !it->second.text.empty() && (it->second.text[0] == 'Y' || it->second.text[0] == 'y');
  else return false;
  return true;
}

// A recursive deep copy, so a request built from the clone is unaffected by later edits to the
// caller's map.
Ref<ValueMapImpl> ValueMapImpl::clone() const {
  Ref<ValueMapImpl> copy(new ValueMapImpl);
  copy->values_ = values_;
  for (const Ref<ValueMapImpl>& c : children_) copy->children_.push_back(c->clone());
  return copy;
}

RequestImpl::RequestImpl(Kind kind, std::string command)
    : kind_(kind), command_(std::move(command)), id_(nextRequestId()) {}

IBrokerRequest* RequestImpl::getChildRequest(int index) {
  if (index < 0 || index >= getChildrenCount()) return nullptr;
  children[index]->addRef();
  return children[index].get();
}

IBrokerRequest* RequestFactoryImpl::createOrderRequest(IBrokerValueMap* valueMap) {
  tLastError.clear();
  auto* map = static_cast<ValueMapImpl*>(valueMap);
  if (map == nullptr) return fail("No value map");
  std::string command;
  // Command must be stored as text; an int command fails here.
  if (!map->text(BrokerParamCommand, command) || command.empty()) return fail("Command (1) is missing");
  const bool compound = command == "CreateOTO" || command == "CreateOCO";
  const bool group = isGroupCommand(command);
  if (!compound && !group && command != "CreateOrder" && command != "DeleteOrder" && command != "EditOrder")
    return fail("Unsupported command: " + command);
  if ((compound || group) && map->children().empty()) return fail(command + " needs at least one child order");
  if (command == "DeleteOrder" || command == "EditOrder") {
    std::string orderId;
    if (!map->text(BrokerParamOrderID, orderId) || orderId.empty()) return fail(command + " needs OrderID (14)");
  }
  // Ref owns the request, so every fail() return below releases it.
  Ref<RequestImpl> request(new RequestImpl(RequestImpl::Order, command));
  request->map = map->clone();
  if (compound || group) {
    int n = 0;
    for (const Ref<ValueMapImpl>& child : request->map->children()) {
      ++n;
      // Children of CreateOTO or CreateOCO become CreateOrder, while group children repeat the
      // group command. A child may omit Command or repeat the expected one; a CreateOCO child with
      // "DeleteOrder" fails as "Child order 1: unsupported command DeleteOrder".
      std::string childCommand = compound ? "CreateOrder" : command;
      std::string given;
      if (child->text(BrokerParamCommand, given) && !given.empty() && given != childCommand)
        return fail("Child order " + std::to_string(n) + ": unsupported command " + given);
      if (group) {
        std::string orderId;
        if (!child->text(BrokerParamOrderID, orderId) || orderId.empty())
          return fail("Child order " + std::to_string(n) + " needs OrderID (14)");
      }
      Ref<RequestImpl> sub(new RequestImpl(RequestImpl::Order, childCommand));
      // The child request shares the cloned child map, so parent and child requests see the same
      // object.
      sub->map = Ref<ValueMapImpl>::share(child.get());
      request->children.push_back(sub);
    }
  }
  // Hands the creator's reference to the caller.
  return request.detach();
}

const char* RequestFactoryImpl::getLastError() { return tLastError.c_str(); }

IBrokerTimeframeCollection* RequestFactoryImpl::getTimeframeCollection() { return new TimeframeCollectionImpl; }

IBrokerRequest* RequestFactoryImpl::createMarketDataSnapshotRequestInstrument(const char* instrument,
                                                                               IBrokerTimeframe* timeframe, int maxBars) {
  tLastError.clear();
  // The instrument is not checked against the configuration here.
  if (instrument == nullptr || *instrument == 0) return fail("No instrument");
  if (timeframe == nullptr) return fail("No timeframe");
  // Looked up by id, so any timeframe object with a known id works; the definition is copied into
  // the request.
  const TimeframeDef* def = findTimeframe(timeframe->getID());
  if (def == nullptr) return fail(std::string("Unknown timeframe: ") + timeframe->getID());
  auto* request = new RequestImpl(RequestImpl::Snapshot, "MarketDataSnapshot");
  request->instrument = instrument;
  request->timeframe = *def;
  // Values outside 1..queryDepth become queryDepth: 0 or 500 gives 300, and 120 stays 120.
  request->maxBars = maxBars <= 0 || maxBars > def->queryDepth ? def->queryDepth : maxBars;
  return request;
}

void RequestFactoryImpl::fillMarketDataSnapshotRequestTime(IBrokerRequest* request, double from, double to,
                                                           bool skipWeekends, int /*openPriceMode: one mode*/) {
  auto* r = static_cast<RequestImpl*>(request);
  // Does nothing for a null or non-snapshot request; from and to are stored as given.
  if (r == nullptr || r->kind() != RequestImpl::Snapshot) return;
  r->from = from;
  r->to = to;
  r->skipWeekends = skipWeekends;
}

}  // namespace brokersim
