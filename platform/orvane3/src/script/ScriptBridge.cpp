/*
 * Serves a script's requests to its surroundings. Each request checks permission, calls the host
 * or terminal, and turns a refusal into false with a short text in lastError_. An asynchronous
 * request gets a cookie from newCookie. In pending_, that cookie maps to the runtime callback
 * reference and the number of completions still expected. The host reports each completion to
 * finish with the cookie; finish calls the callback and releases the reference after the last
 * expected one. drop and letGo release a callback reference wherever no completion can follow.
 * timerCookies_ links host timer ids to their cookies so killTimer can drop them.
 */
#include "script/ScriptBridge.h"

#include "orvane3/Http.h"
#include "orvane3/IPathManager.h"
#include "orvane3/Profiles.h"

#include <cmath>

namespace orvane3 {

ScriptBridge::ScriptBridge(IHost* host, IInstance* self, std::shared_ptr<Catalog> catalog,
                           IPermissions* permissions, IParameterSet* params)
    : host_(host), self_(self), catalog_(std::move(catalog)), permissions_(permissions),
      params_(params) {}

ScriptBridge::~ScriptBridge() = default;

bool ScriptBridge::allowed(int permission, const std::string& resource) {
    // Without a permissions object every request is allowed; a refusal sets lastError_ to
    // "permission_denied".
    if (!permissions_ || permissions_->checkPermission(permission, resource.c_str())) return true;
    lastError_ = "permission_denied";
    return false;
}

bool ScriptBridge::fail(IError* error, const char* fallback) {
    // Only the host's first message is kept, and the error is released either way, so a caller
    // must not touch it afterwards.
    lastError_ = error && error->count() > 0 ? error->message(0) : fallback;
    if (error) error->release();
    return false;
}

bool ScriptBridge::fail(const std::string& text) {
    lastError_ = text;
    return false;
}

bool ScriptBridge::letGo(int callback, const char* why) {
    if (callback >= 0 && runtime_) runtime_->dropCallback(callback);
    if (why) lastError_ = why;
    return false;
}

int ScriptBridge::newCookie(int callback, int remaining, Kind kind, const std::string& tag) {
    // Cookies start at 1 and grow by one per request.
    int cookie = nextCookie_++;
    pending_[cookie] = Pending{callback, remaining, kind, tag};
    return cookie;
}

void ScriptBridge::drop(int cookie) {
    auto it = pending_.find(cookie);
    if (it == pending_.end()) return;
    int cb = it->second.callback;
    // Once the entry is erased, a later completion for this cookie reaches finish as
    // ASYNC_IGNORED.
    pending_.erase(it);
    if (cb >= 0 && runtime_) runtime_->dropCallback(cb);
}

void ScriptBridge::trace(const std::string& text) {
    if (host_) host_->trace(self_, text.c_str());
}

bool ScriptBridge::alert(const std::string& text, IError**) {
    if (!allowed(PERM_ALERTS, text)) return false;
    ObjRef<ITerminal> terminal(host_ ? host_->getTerminal() : nullptr);
    if (!terminal) return fail("no_terminal");
    // The alert names the instrument and the last price the script runs on.
    IPriceStream* s = bid_ ? bid_ : source_;
    const char* instrument = s ? s->instrument() : "";
    double price = s && s->size() > 0 ? s->close(s->size() - 1) : 0;
    double date = s && s->size() > 0 ? s->date(s->size() - 1) : 0;
    if (!terminal->alertMessage(self_, instrument, price, text.c_str(), date))
        return fail("alert_not_delivered");
    return true;
}

bool ScriptBridge::order(IValueMap* request, int callback, std::string& ids) {
    if (!allowed(PERM_TRADING, "")) return letGo(callback);
    ObjRef<ITerminal> terminal(host_ ? host_->getTerminal() : nullptr);
    if (!terminal) return letGo(callback, "no_terminal");
    // Until the terminal says how many orders the request placed, completions
    // (a terminal may answer one at once) are only counted.
    int cookie = newCookie(callback, -1, ORDER);
    IError* error = nullptr;
    const char* answer = terminal->executeOrder(self_, cookie, request, &error);
    // A null or empty answer counts as failure even without an error. The cookie is dropped so its
    // callback reference is released.
    if (error || !answer || !*answer) {
        drop(cookie);
        return fail(error, "order_not_sent");
    }
    ids = answer;
    int n = 0;
    size_t start = 0;
    // Counts the non-empty identifiers separated by commas: "a,b" and "a,,b" both give 2, and "a,"
    // gives 1. The loop ends once start passes the end.
    while (start <= ids.size()) {
        size_t comma = ids.find(',', start);
        if (comma == std::string::npos) comma = ids.size();
        if (comma > start) ++n;
        start = comma + 1;
    }
    auto it = pending_.find(cookie);
    if (it != pending_.end()) {
        // Completions already heard are subtracted, so three identifiers with one completion heard
        // during executeOrder leave 2 expected. An answer with no identifier, such as ",", counts
        // as one order.
        it->second.remaining = (n > 0 ? n : 1) - it->second.heard;
        // Every order has already completed and nothing more can arrive, so the entry and its
        // callback are released now.
        if (it->second.remaining <= 0) drop(cookie);
    }
    return true;
}

bool ScriptBridge::historyRequest(int callback, bool streamRequired, ObjRef<IPriceStream>& stream,
                                  const HistoryCall& request) {
    // A history request expects exactly one completion.
    int cookie = newCookie(callback, 1, HISTORY);
    IError* error = nullptr;
    IPriceStream* out = nullptr;
    bool ok = request(cookie, &out, &error);
    if (!ok || error || (streamRequired && !out)) {
        // A stream handed back together with a failure is released, since it is not passed on.
        if (out) out->release();
        drop(cookie);
        return fail(error, "history_not_available");
    }
    // No stream (an empty indicator source): nothing to load, no completion follows.
    if (!out) drop(cookie);
    stream.reset(out);
    return true;
}

bool ScriptBridge::history(const std::string& instrument, const std::string& timeframe,
                           double from, double to, bool bid, int callback,
                           ObjRef<IPriceStream>& stream) {
    if (!allowed(PERM_HISTORY, instrument)) return letGo(callback);
    // The lambda captures by reference, which holds only because historyRequest calls it before
    // returning.
    return historyRequest(callback, true, stream, [&](int cookie, IPriceStream** out, IError** error) {
        return host_->getHistory(self_, cookie, instrument.c_str(), timeframe.c_str(), from, to,
                                 bid, out, error);
    });
}

bool ScriptBridge::historyCount(const std::string& instrument, const std::string& timeframe,
                                int count, double to, bool bid, int callback,
                                ObjRef<IPriceStream>& stream) {
    if (!allowed(PERM_HISTORY, instrument)) return letGo(callback);
    // A count below 1 is refused before the host is asked.
    if (count < 1) return letGo(callback, "invalid_count");
    return historyRequest(callback, true, stream, [&](int cookie, IPriceStream** out, IError** error) {
        return host_->getHistory1(self_, cookie, instrument.c_str(), timeframe.c_str(), count, to,
                                  bid, out, error);
    });
}

bool ScriptBridge::extendHistory(IPriceStream* stream, double from, double to, int callback) {
    if (!stream) return letGo(callback, "no_stream");
    if (!allowed(PERM_HISTORY, stream->instrument())) return letGo(callback);
    int cookie = newCookie(callback, 1, HISTORY);
    IError* error = nullptr;
    // A host refusal, or any error, counts as failure even when the call answered true.
    if (!host_->extendHistory(self_, cookie, stream, from, to, &error) || error) {
        drop(cookie);
        return fail(error, "history_not_available");
    }
    return true;
}

bool ScriptBridge::syncHistory(IIndicatorInstance* indicator, const std::string& instrument,
                               const std::string& timeframe, bool bid, int callback,
                               ObjRef<IPriceStream>& stream) {
    if (!indicator) return letGo(callback, "no_indicator");
    if (!allowed(PERM_HISTORY, instrument)) return letGo(callback);
    return historyRequest(callback, false, stream, [&](int cookie, IPriceStream** out, IError** error) {
        return host_->getSyncHistory(indicator, instrument.c_str(), timeframe.c_str(), bid, 0, 0,
                                     cookie, out, error);
    });
}

bool ScriptBridge::setTimer(int seconds, int callback, int& timerId) {
    if (!allowed(PERM_TIMERS, "")) return letGo(callback);
    // A timer completes once per period until it is killed, so no fixed number of completions is
    // expected.
    int cookie = newCookie(callback, -1, TIMER);
    IError* error = nullptr;
    int id = 0;
    if (!host_->setTimer(self_, cookie, seconds, id, &error) || error) {
        drop(cookie);
        return fail(error, "timer_not_set");
    }
    // Links the host's timer id to the cookie so killTimer can find it and drop it.
    timerCookies_[id] = cookie;
    timerId = id;
    return true;
}

bool ScriptBridge::killTimer(int timerId) {
    auto it = timerCookies_.find(timerId);
    if (it == timerCookies_.end()) return fail("timer_not_found");
    int cookie = it->second;
    // The cookie is dropped before the host is asked, so the callback is released even if the host
    // refuses to kill the timer.
    timerCookies_.erase(it);
    drop(cookie);  // a period already on its way is ignored
    IError* error = nullptr;
    if (!host_->killTimer(self_, timerId, &error) || error) return fail(error, "timer_not_killed");
    return true;
}

bool ScriptBridge::subscribe(const std::string& kind, int callback) {
    if (!allowed(PERM_TABLES, kind)) return letGo(callback);
    // The event kind is kept as the tag so that unsubscribe can find every subscription of that
    // kind.
    int cookie = newCookie(callback, -1, EVENTS, kind);
    IError* error = nullptr;
    if (!host_->subscribeTradingEvents(self_, cookie, kind.c_str(), &error) || error) {
        drop(cookie);
        return fail(error, "subscription_failed");
    }
    return true;
}

bool ScriptBridge::unsubscribe(const std::string& kind) {
    IError* error = nullptr;
    bool ok = host_->unsubscribeTradingEvents(self_, kind.c_str(), &error) && !error;
    std::vector<int> gone;
    // Cookies are collected first because drop erases from pending_, which would break this loop.
    // Matching subscriptions are dropped even when the host refused.
    for (const auto& p : pending_)
        if (p.second.kind == EVENTS && p.second.tag == kind) gone.push_back(p.first);
    for (int c : gone) drop(c);
    return ok ? true : fail(error, "unsubscription_failed");
}

bool ScriptBridge::table(const std::string& name, ObjRef<ITradingTable>& table) {
    if (!allowed(PERM_TABLES, name)) return false;
    IError* error = nullptr;
    ITradingTable* t = host_->getTradingTable(name.c_str(), &error);
    if (!t) return fail(error, "table_not_found");
    // A table that comes back together with an error is still used; the error is only released.
    if (error) error->release();
    table.reset(t);
    return true;
}

bool ScriptBridge::tableFilled(const std::string& name, bool& filled) {
    if (!allowed(PERM_TABLES, name)) return false;
    IError* error = nullptr;
    if (!host_->isTableFilled(self_, name.c_str(), filled, &error) || error)
        return fail(error, "table_not_found");
    return true;
}

bool ScriptBridge::tradingProperty(const std::string& name, const std::string& instrument,
                                   const std::string& account, ParameterValue& value) {
    if (!allowed(PERM_TABLES, name)) return false;
    IError* error = nullptr;
    // An empty instrument or account reaches the host as null.
    if (!host_->getTradingProperty(name.c_str(), instrument.empty() ? nullptr : instrument.c_str(),
                                   account.empty() ? nullptr : account.c_str(), value, &error) ||
        error)
        return fail(error, "property_not_available");
    return true;
}

bool ScriptBridge::hostProperty(const std::string& name, ParameterValue& value) {
    IError* error = nullptr;
    if (!host_->getProperty(name.c_str(), value, &error) || error)
        return fail(error, "property_not_found");
    return true;
}

bool ScriptBridge::serverTime(double& date) {
    IError* error = nullptr;
    if (!host_->getServerTime(date, &error) || error) return fail(error, "time_not_available");
    return true;
}

bool ScriptBridge::convertTime(int fromZone, int toZone, double date, double& result) {
    IError* error = nullptr;
    if (!host_->convertTime(fromZone, toZone, date, result, &error) || error)
        return fail(error, "conversion_failed");
    return true;
}

bool ScriptBridge::stop() {
    // Only a strategy instance can be stopped.
    IStrategyInstance* s = self_ ? self_->as<IStrategyInstance>() : nullptr;
    if (!s) return fail("not_a_strategy");
    IError* error = nullptr;
    if (!host_->stop(s, &error) || error) return fail(error, "stop_refused");
    return true;
}

bool ScriptBridge::httpGet(const std::string& url, std::string& body) {
    if (!allowed(PERM_HTTP, url)) return false;
    std::string error;
    if (!HttpFacility::get(url, 10000, body, error)) return fail(error);
    return true;
}

std::string ScriptBridge::appPath() const {
    return pathManager_ ? pathManager_->getAppPath() : "";
}

bool ScriptBridge::prepareIndicator(IProfile* profile, IPriceStream* source,
                                    IParameterSet* params, ObjRef<IIndicatorInstance>& out) {
    IIndicatorProfile* ip = profile->as<IIndicatorProfile>();
    if (!ip) return fail("indicator_not_found");
    IError* error = nullptr;
    ObjRef<IIndicatorInstance> inst(ip->createInstance(host_, source, params, &error));
    if (!inst) return fail(error, "indicator_not_created");
    // Both creation and preparation must succeed; out is assigned only when they do.
    if (!inst->prepare(&error)) return fail(error, "indicator_not_prepared");
    out = std::move(inst);
    return true;
}

bool ScriptBridge::indicator(const std::string& id, IPriceStream* source,
                             const std::vector<std::pair<std::string, ParameterValue>>& values,
                             ObjRef<IIndicatorInstance>& out) {
    if (!source) return fail("no_source_stream");
    IProfile* profile = catalog_ ? catalog_->find(OBJECT_INDICATOR, id.c_str()) : nullptr;
    if (!profile) return fail("indicator_not_found: " + id);
    ObjRef<IParameterSet> params(profile->createParameters());
    // Every given value must name a parameter of the profile. The first unknown name or refused
    // value ends the call with no indicator.
    for (const auto& v : values) {
        IParameter* p = params->find(v.first.c_str());
        if (!p) return fail("unknown_parameter: " + v.first);
        IError* error = nullptr;
        if (!p->setValue(v.second, &error)) return fail(error, "bad_parameter_value");
    }
    return prepareIndicator(profile, source, params.get(), out);
}

bool ScriptBridge::indicatorFromParameter(const std::string& paramId, IPriceStream* source,
                                          ObjRef<IIndicatorInstance>& out) {
    if (!source) return fail("no_source_stream");
    IParameter* p = params_ ? params_->find(paramId.c_str()) : nullptr;
    // The parameter's flags must equal PF_INDICATOR exactly.
    if (!p || p->flags() != PF_INDICATOR) return fail("not_an_indicator_parameter: " + paramId);
    const char* id = p->value().getString();
    IProfile* profile = catalog_ ? catalog_->find(OBJECT_INDICATOR, id) : nullptr;
    if (!profile) return fail(std::string("indicator_not_found: ") + id);
    // A clone of the parameter's own set is used, so the instance does not share it; without one,
    // the profile's defaults apply.
    ObjRef<IParameterSet> params(p->indicatorParameters()
                                     ? p->indicatorParameters()->clone()
                                     : profile->createParameters());
    return prepareIndicator(profile, source, params.get(), out);
}

int ScriptBridge::finish(int cookie, IError** error, const char* types,
                         const ParameterValue* values) {
    auto it = pending_.find(cookie);
    // An unknown cookie, such as one already dropped, is ignored.
    if (it == pending_.end()) return ASYNC_IGNORED;
    int callback = it->second.callback;
    ++it->second.heard;
    bool last = false;
    // Only a fixed count is decremented; an entry with -1 stays until it is dropped. The last
    // expected completion erases the entry before its callback runs.
    if (it->second.remaining > 0 && --it->second.remaining == 0) {
        pending_.erase(it);  // the callback reference is dropped after the call
        last = true;
    }
    bool ok = true;
    if (callback >= 0 && runtime_) ok = runtime_->callCallback(callback, types, values, error);
    if (last && callback >= 0 && runtime_) runtime_->dropCallback(callback);
    // A refusal from the callback becomes ASYNC_REFUSED. With no callback or no runtime, the
    // completion counts as done.
    return ok ? ASYNC_DONE : ASYNC_REFUSED;
}

}  // namespace orvane3
