/*
 * Loads the simulated server's configuration from an INI file into a ServerConfig.
 * loadServerConfig reads the file, has parseIni split it into sections, merges sections repeated
 * with the same kind and name, then gives each section a SectionReader that fills typed fields and
 * range-checks them. An instrument may also load a tick file resolved against the configuration's
 * directory. Once every section is read, the cross-checks run: the required sections exist, offer
 * ids are unique, and each user names only known accounts, trading sessions and connections. Any
 * failure puts one message in the error string and returns false.
 */
#include "ServerConfig.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "IniFile.h"

namespace brokersim {
namespace {

// Binary mode keeps CR bytes, which loadTicks strips itself; this fails only when the file can't
// be opened or the stream ends up bad.
bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return !in.bad();
}

// Splits on commas and trims spaces and tabs from each item; blank items are dropped, so "a, ,b"
// gives {a, b}.
std::vector<std::string> splitList(const std::string& s) {
  std::vector<std::string> out;
  std::string item;
  std::istringstream in(s);
  while (std::getline(in, item, ',')) {
    size_t b = item.find_first_not_of(" \t"), e = item.find_last_not_of(" \t");
    if (b != std::string::npos) out.push_back(item.substr(b, e - b + 1));
  }
  return out;
}

// Succeeds only if strtod used the whole string and set no errno. strtod skips leading whitespace
// but nothing may trail, so " 1.5" parses while "1.5 " and "1.5x" fail; overflow sets ERANGE and
// fails.
bool toDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  return errno == 0 && end == s.c_str() + s.size();
}

// Same rule in base 10; a value beyond long long range fails through ERANGE.
bool toLong(const std::string& s, long long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(s.c_str(), &end, 10);
  return errno == 0 && end == s.c_str() + s.size();
}

// Reads the entries of one section into typed fields; reports the first bad line.
class SectionReader {
 public:
  SectionReader(const IniSection& sec, std::string& error) : sec_(sec), error_(error) {}

  // An absent key leaves out unchanged and still succeeds, so defaults already in the struct
  // survive; the bool return lets calls chain with &&.
  bool text(const char* key, std::string& out) {
    if (const IniEntry* e = find(key)) out = e->value;
    return true;
  }
  bool list(const char* key, std::vector<std::string>& out) {
    if (const IniEntry* e = find(key)) out = splitList(e->value);
    return true;
  }
  // An absent key keeps the default. A value that isn't fully numeric or lies outside [min, max]
  // fails, and the bounds print with default stream precision: spread=-1 gives "expected a number
  // from 0 to 1e+06".
  bool real(const char* key, double& out, double min, double max) {
    const IniEntry* e = find(key);
    if (!e) return true;
    double v;
    if (!toDouble(e->value, v) || v < min || v > max) return fail(*e, "expected a number from " + num(min) + " to " + num(max));
    out = v;
    return true;
  }
  // The value is parsed as long long and range-checked before it is narrowed to Int, so [min, max]
  // must fit inside Int.
  template <class Int>
  bool integer(const char* key, Int& out, long long min, long long max) {
    const IniEntry* e = find(key);
    if (!e) return true;
    long long v;
    if (!toLong(e->value, v) || v < min || v > max)
      return fail(*e, "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    out = static_cast<Int>(v);
    return true;
  }
  // Every key of the section must be one of the known ones.
  bool onlyKnown() {
    for (const IniEntry& e : sec_.entries)
      if (!known_.count(e.key)) return fail(e, "unknown key \"" + e.key + "\" in [" + sec_.kind + "]");
    return true;
  }
  bool fail(const IniEntry& e, const std::string& what) {
    error_ = "line " + std::to_string(e.line) + ": " + e.key + ": " + what;
    return false;
  }
  // Marks the key as known even when it is absent. Scanning every entry lets a key from a merged
  // later section override the same key given earlier.
  const IniEntry* find(const char* key) {
    known_.insert(key);
    const IniEntry* found = nullptr;
    for (const IniEntry& e : sec_.entries)
      if (e.key == key) found = &e;  // the last one wins
    return found;
  }

 private:
  static std::string num(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
  }
  const IniSection& sec_;
  std::string& error_;
  std::set<std::string> known_;
};

// "/etc/a.ini" gives "/etc", "/a.ini" gives "/", and "a.ini" gives "."; only '/' counts as a
// separator.
std::string directoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

// Each line is time,bid,ask with an optional volume that defaults to 1. Blank lines and lines
// starting with # are skipped, and times may repeat but must never decrease. An empty result is an
// error.
bool loadTicks(const std::string& path, std::vector<Tick>& out, std::string& error) {
  std::string text;
  if (!readFile(path, text)) {
    error = "cannot read tick file " + path;
    return false;
  }
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (n == 1 && !std::isdigit(static_cast<unsigned char>(line[0]))) continue;  // header
    std::vector<std::string> f = splitList(line);
    Tick t{0, 0, 0, 1};
    long long vol = 1;
    // For example, bid 1.2 with ask 1.1 fails the ask < bid test. The volume cap keeps the int
    // cast below in range.
    if ((f.size() != 3 && f.size() != 4) || !parseTime(f[0], t.time) || !toDouble(f[1], t.bid) ||
        !toDouble(f[2], t.ask) || (f.size() == 4 && (!toLong(f[3], vol) || vol < 0 || vol > 2000000000)) ||
        t.bid <= 0 || t.ask < t.bid) {
      error = "tick file " + path + " line " + std::to_string(n) + ": expected time,bid,ask[,volume] with 0 < bid <= ask";
      return false;
    }
    t.volume = static_cast<int>(vol);
    if (!out.empty() && t.time < out.back().time) {
      error = "tick file " + path + " line " + std::to_string(n) + ": time goes backwards";
      return false;
    }
    out.push_back(t);
  }
  if (out.empty()) {
    error = "tick file " + path + " has no ticks";
    return false;
  }
  return true;
}

// speed "realtime" gives 1 and "max" gives 0; any other non-empty value must be a factor in (0,
// 1e9], and an absent speed keeps the default. A start value sets startGiven.
bool readServer(SectionReader& r, ServerConfig& c) {
  std::string speed, start;
  if (!r.text("name", c.name) || !r.list("connections", c.connections) || !r.text("base_currency", c.baseCurrency) ||
      !r.text("speed", speed) || !r.text("start", start) || !r.integer("history_days", c.historyDays, 0, 366) ||
      !r.integer("seed", c.seed, 0, 0x7fffffffffffffffLL) || !r.integer("max_ticks", c.maxTicks, 0, 0x7fffffffffffffffLL))
    return false;
  if (speed == "realtime") {
    c.speed = 1.0;
  } else if (speed == "max") {
    c.speed = 0.0;
  } else if (!speed.empty() && (!toDouble(speed, c.speed) || c.speed <= 0 || c.speed > 1e9)) {
    // find cannot return null here, because speed is non-empty only when the key was present.
    return r.fail(*r.find("speed"), "expected realtime, max or a positive factor");
  }
  if (!start.empty()) {
    if (!parseTime(start, c.start)) return r.fail(*r.find("start"), "expected YYYY-MM-DD HH:MM:SS (UTC)");
    c.startGiven = true;
  }
  return r.onlyKnown();
}

// The symbol comes from the section name. For "EUR/USD", contract currency defaults to "EUR" and
// profit currency to "USD"; a symbol with no slash starts with an empty contract currency.
bool readInstrument(SectionReader& r, const IniSection& sec, const std::string& dir, InstrumentConfig& i,
                    std::string& error) {
  i.symbol = sec.name;
  size_t slash = i.symbol.find('/');
  i.contractCurrency = slash == std::string::npos ? "" : i.symbol.substr(0, slash);
  std::string market = "open";
  if (!r.text("offer_id", i.offerId) || !r.integer("digits", i.digits, 0, 10) ||
      !r.real("point_size", i.pointSize, 1e-10, 1e6) || !r.text("contract_currency", i.contractCurrency) ||
      !r.text("profit_currency", i.profitCurrency) || !r.integer("instrument_type", i.instrumentType, 0, 100) ||
      !r.integer("contract_multiplier", i.contractMultiplier, 1, 1000000) || !r.real("price", i.price, 1e-10, 1e9) ||
      !r.real("spread", i.spreadPips, 0, 1e6) || !r.real("volatility", i.volatilityPips, 0, 1e6) ||
      !r.integer("tick_ms", i.tickMs, 1, 86400000) || !r.text("ticks", i.tickFile) ||
      !r.real("mmr", i.mmr, 0, 1e12) || !r.real("emr", i.emr, 0, 1e12) || !r.real("lmr", i.lmr, 0, 1e12) ||
      !r.real("commission", i.commission, 0, 1e9) || !r.integer("min_quantity", i.minQuantity, 1, 2000000000) ||
      !r.integer("max_quantity", i.maxQuantity, 1, 2000000000) ||
      !r.integer("cond_dist_entry_limit", i.condDistEntryLimit, 0, 1000000) ||
      !r.integer("cond_dist_entry_stop", i.condDistEntryStop, 0, 1000000) ||
      !r.integer("cond_dist_limit", i.condDistLimitForTrade, 0, 1000000) ||
      !r.integer("cond_dist_stop", i.condDistStopForTrade, 0, 1000000) || !r.text("market", market) || !r.onlyKnown())
    return false;
  // This runs after the keys are read, so a slash-less symbol's profit currency copies any
  // explicit contract_currency.
  if (i.profitCurrency.empty()) i.profitCurrency = slash == std::string::npos ? i.contractCurrency : i.symbol.substr(slash + 1);
  if (market != "open" && market != "closed") return r.fail(*r.find("market"), "expected open or closed");
  i.marketOpen = market == "open";
  if (i.minQuantity > i.maxQuantity) return r.fail(*r.find("min_quantity"), "larger than max_quantity");
  if (!i.tickFile.empty()) {
    // A relative tick path is joined to the configuration's directory, so dir "/etc" with
    // ticks=eur.csv reads "/etc/eur.csv".
    if (i.tickFile[0] != '/') i.tickFile = dir + "/" + i.tickFile;
    if (!loadTicks(i.tickFile, i.ticks, error)) return false;
  }
  return true;
}

}  // namespace

// Sections of the same kind and name are merged before reading, so at most one entry of each list
// can match a name.
const UserConfig* ServerConfig::findUser(const std::string& n) const {
  for (const UserConfig& u : users)
    if (u.name == n) return &u;
  return nullptr;
}
const TradingSessionConfig* ServerConfig::findTradingSession(const std::string& id) const {
  for (const TradingSessionConfig& t : tradingSessions)
    if (t.id == id) return &t;
  return nullptr;
}
const AccountConfig* ServerConfig::findAccount(const std::string& id) const {
  for (const AccountConfig& a : accounts)
    if (a.id == id) return &a;
  return nullptr;
}
const InstrumentConfig* ServerConfig::findInstrument(const std::string& symbol) const {
  for (const InstrumentConfig& i : instruments)
    if (i.symbol == symbol) return &i;
  return nullptr;
}

bool loadServerConfig(const std::string& path, ServerConfig& c, std::string& error) {
  std::string text;
  if (!readFile(path, text)) {
    error = "Server configuration not found: " + path;
    return false;
  }
  std::vector<IniSection> sections;
  std::string why;
  auto malformed = [&](const std::string& what) {
    error = "Malformed server configuration " + path + ": " + what;
    return false;
  };
  if (!parseIni(text, sections, why)) return malformed(why);
  // A section given again adds to the first one; its keys override the earlier ones.
  std::vector<IniSection> merged;
  for (IniSection& sec : sections) {
    auto same = std::find_if(merged.begin(), merged.end(),
                             [&](const IniSection& m) { return m.kind == sec.kind && m.name == sec.name; });
    // merged keeps the order in which each section first appears, and appended entries come after
    // the earlier ones, so find's last-wins scan lets them override.
    if (same == merged.end()) merged.push_back(std::move(sec));
    else same->entries.insert(same->entries.end(), sec.entries.begin(), sec.entries.end());
  }
  sections.swap(merged);
  // c is reset before filling, so a failed load leaves a partly filled config rather than the
  // caller's previous one.
  c = ServerConfig();
  c.path = path;
  const std::string dir = directoryOf(path);
  bool haveServer = false;
  for (const IniSection& sec : sections) {
    // A fresh reader per section keeps known keys from carrying across sections; its errors land
    // in why, which malformed reports.
    SectionReader r(sec, why);
    const std::string where = "line " + std::to_string(sec.line) + ": ";
    bool named = !sec.name.empty();
    bool ok = true;
    // Unnamed [server], [properties], [permissions] and [faults] sections are singletons; [user],
    // [trading_session], [account] and [instrument] need a name. Any other mix, such as [server x]
    // or a bare [user], is rejected below.
    if (sec.kind == "server" && !named) {
      haveServer = true;
      ok = readServer(r, c);
    } else if (sec.kind == "properties" && !named) {
      // Any key is accepted here without an onlyKnown check, and a later duplicate overwrites
      // through the map.
      for (const IniEntry& e : sec.entries) c.properties[e.key] = e.value;
    } else if (sec.kind == "permissions" && !named) {
      PermissionConfig& p = c.permissions;
      ok = r.integer("market_open", p.marketOpen, 0, 2) && r.integer("market_close", p.marketClose, 0, 2) &&
           r.integer("entry", p.entry, 0, 2) && r.integer("stop_limit", p.stopLimit, 0, 2) &&
           r.integer("net_stop_limit", p.netStopLimit, 0, 2) && r.integer("dynamic_trailing", p.dynamicTrailing, 0, 2) &&
           r.integer("fluctuate_trailing", p.fluctuateTrailing, 0, 2) && r.onlyKnown();
    } else if (sec.kind == "faults" && !named) {
      FaultConfig& f = c.faults;
      // reconnect_after_ms is the only range that admits -1.
      ok = r.integer("login_delay_ms", f.loginDelayMs, 0, 3600000) && r.integer("lose_after_ms", f.loseAfterMs, 0, 86400000) &&
           r.integer("lose_after_ticks", f.loseAfterTicks, 0, 0x7fffffffffffffffLL) &&
           r.integer("reconnect_after_ms", f.reconnectAfterMs, -1, 3600000) && r.real("refuse_share", f.refuseShare, 0, 1) &&
           r.onlyKnown();
    } else if (sec.kind == "user" && named) {
      UserConfig u;
      u.name = sec.name;
      // find runs before text so pw records whether the key was present at all; an empty password=
      // still counts as given.
      const IniEntry* pw = r.find("password");
      ok = r.text("password", u.password) && r.list("connections", u.connections) && r.list("accounts", u.accounts) &&
           r.list("trading_sessions", u.tradingSessions) && r.onlyKnown();
      if (ok && !pw) return malformed(where + "[user " + u.name + "] has no password");
      c.users.push_back(u);
    } else if (sec.kind == "trading_session" && named) {
      TradingSessionConfig t;
      t.id = sec.name;
      t.name = sec.name;
      ok = r.text("name", t.name) && r.text("description", t.description) && r.text("pin", t.pin) && r.onlyKnown();
      c.tradingSessions.push_back(t);
    } else if (sec.kind == "account" && named) {
      AccountConfig a;
      a.id = sec.name;
      a.name = sec.name;
      ok = r.text("name", a.name) && r.text("kind", a.kind) && r.real("balance", a.balance, 0, 1e15) &&
           r.integer("base_unit_size", a.baseUnitSize, 1, 100000000) && r.text("maintenance_type", a.maintenanceType) &&
           r.onlyKnown();
      c.accounts.push_back(a);
    } else if (sec.kind == "instrument" && named) {
      InstrumentConfig i;
      std::string tickError;
      ok = readInstrument(r, sec, dir, i, tickError);
      // tickError is set only when loadTicks failed; every other failure is reported through why.
      if (!ok && !tickError.empty()) return malformed(tickError);
      // An instrument without offer_id gets its 1-based position, so the third instrument gets
      // "3". That can clash with an explicit id, which the uniqueness check below reports.
      if (i.offerId.empty()) i.offerId = std::to_string(c.instruments.size() + 1);
      c.instruments.push_back(i);
    } else {
      return malformed(where + "unknown section [" + sec.kind + (named ? " " + sec.name : "") + "]");
    }
    if (!ok) return malformed(why);
  }
  if (!haveServer) return malformed("no [server] section");
  if (c.connections.empty()) return malformed("[server] names no connections");
  if (c.users.empty()) return malformed("no [user] section");
  if (c.accounts.empty()) return malformed("no [account] section");
  if (c.instruments.empty()) return malformed("no [instrument] section");
  std::set<std::string> offerIds;
  // set::insert returns false in .second for an id already seen.
  for (const InstrumentConfig& i : c.instruments)
    if (!offerIds.insert(i.offerId).second) return malformed("offer id " + i.offerId + " given twice");
  for (const UserConfig& u : c.users) {
    for (const std::string& a : u.accounts)
      if (!c.findAccount(a)) return malformed("user " + u.name + " names unknown account " + a);
    for (const std::string& t : u.tradingSessions)
      if (!c.findTradingSession(t)) return malformed("user " + u.name + " names unknown trading session " + t);
    // Each user connection must appear in the [server] connections list.
    for (const std::string& n : u.connections) {
      bool found = false;
      for (const std::string& k : c.connections) found = found || k == n;
      if (!found) return malformed("user " + u.name + " names unknown connection " + n);
    }
  }
  // The BASE_CRNCY property follows base_currency unless [properties] sets it explicitly.
  if (!c.properties.count("BASE_CRNCY")) c.properties["BASE_CRNCY"] = c.baseCurrency;
  return true;
}

}  // namespace brokersim
