#pragma once
// Everything a script may ask of its surroundings, independent of the
// language: host calls, orders, alerts, traces, timers, history, trading
// tables and events, indicators. Both language bindings call these and
// convert values only.
//
// Failures answer false/null and leave a short text in lastError() (the host's
// error text when the host refused); the binding hands it to the script.
// Asynchronous operations take a callback reference of the runtime (or -1 for
// none); the completion calls it through ScriptRuntime::callCallback. The
// bridge owns the reference from then on and drops it when no completion can
// follow (failure, last completion, killed timer, unsubscription).
// Used by the instance's thread only.

#include "core/ProfileImpl.h"
#include "orvane3/Host.h"
#include "orvane3/Instance.h"
#include "orvane3/Values.h"
#include "script/ScriptRuntime.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orvane3 {

class ScriptBridge {
public:
    ScriptBridge(IHost* host, IInstance* self, std::shared_ptr<Catalog> catalog,
                 IPermissions* permissions, IParameterSet* params);
    ~ScriptBridge();

    void setRuntime(ScriptRuntime* runtime) { runtime_ = runtime; }
    void setStrategyStreams(IPriceStream* bid, IPriceStream* ask) { bid_ = bid; ask_ = ask; }
    void setIndicatorSource(IPriceStream* source) { source_ = source; }
    void addOutput(const std::string& name, IWritableStream* stream) {
        outputs_.emplace_back(name, stream);
    }

    // What the binding installs in the script.
    IPriceStream* bid() const { return bid_; }
    IPriceStream* ask() const { return ask_; }
    IPriceStream* source() const { return source_; }
    const std::vector<std::pair<std::string, IWritableStream*>>& outputs() const { return outputs_; }
    IParameterSet* parameters() const { return params_; }
    IInstance* self() const { return self_; }
    const std::string& lastError() const { return lastError_; }
    void setPathManager(IPathManager* pm) { pathManager_ = pm; }

    void trace(const std::string& text);
    bool alert(const std::string& text, IError** scriptError);
    // Sends the map through the terminal; answers the request identifiers.
    bool order(IValueMap* request, int callback, std::string& ids);
    bool history(const std::string& instrument, const std::string& timeframe, double from,
                 double to, bool bid, int callback, ObjRef<IPriceStream>& stream);
    bool historyCount(const std::string& instrument, const std::string& timeframe, int count,
                      double to, bool bid, int callback, ObjRef<IPriceStream>& stream);
    bool extendHistory(IPriceStream* stream, double from, double to, int callback);
    bool syncHistory(IIndicatorInstance* indicator, const std::string& instrument,
                     const std::string& timeframe, bool bid, int callback,
                     ObjRef<IPriceStream>& stream);
    bool setTimer(int seconds, int callback, int& timerId);
    bool killTimer(int timerId);
    bool subscribe(const std::string& kind, int callback);
    bool unsubscribe(const std::string& kind);
    bool table(const std::string& name, ObjRef<ITradingTable>& table);
    bool tableFilled(const std::string& name, bool& filled);
    bool tradingProperty(const std::string& name, const std::string& instrument,
                         const std::string& account, ParameterValue& value);
    bool hostProperty(const std::string& name, ParameterValue& value);
    bool serverTime(double& date);
    bool convertTime(int fromZone, int toZone, double date, double& result);
    bool stop();
    bool httpGet(const std::string& url, std::string& body);
    std::string appPath() const;
    // A prepared indicator over `source`; `values` override its defaults by
    // parameter identifier.
    bool indicator(const std::string& id, IPriceStream* source,
                   const std::vector<std::pair<std::string, ParameterValue>>& values,
                   ObjRef<IIndicatorInstance>& out);
    // The indicator that a PF_INDICATOR parameter selects, with the parameter
    // set given to that parameter (defaults without one).
    bool indicatorFromParameter(const std::string& paramId, IPriceStream* source,
                                ObjRef<IIndicatorInstance>& out);

    // IInstance::asyncOperationFinished.
    int finish(int cookie, IError** error, const char* types, const ParameterValue* values);

private:
    enum Kind { HISTORY, TIMER, EVENTS, ORDER };
    struct Pending {
        int callback;   // runtime reference, -1 for none
        int remaining;  // completions still expected; -1: until cancelled
        Kind kind;
        std::string tag;  // event kind of a subscription
        int heard = 0;    // completions so far
    };

    // A history request: `request` calls the host with the cookie, the stream
    // slot and the error slot. A failure drops the cookie; so does an answer
    // without a stream, which `streamRequired` makes a failure.
    using HistoryCall = std::function<bool(int cookie, IPriceStream** stream, IError** error)>;
    bool historyRequest(int callback, bool streamRequired, ObjRef<IPriceStream>& stream,
                        const HistoryCall& request);

    bool allowed(int permission, const std::string& resource);
    // Takes the host's error text (and releases the error).
    bool fail(IError* error, const char* fallback);
    bool fail(const std::string& text);
    // A request refused before it reached the host: its callback is dropped
    // (no completion can follow); `why`, when given, becomes lastError().
    bool letGo(int callback, const char* why = nullptr);
    int newCookie(int callback, int remaining, Kind kind, const std::string& tag = "");
    void drop(int cookie);
    bool prepareIndicator(IProfile* profile, IPriceStream* source, IParameterSet* params,
                          ObjRef<IIndicatorInstance>& out);

    IHost* host_;        // the instance holds the reference
    IInstance* self_;    // owns the bridge
    std::shared_ptr<Catalog> catalog_;
    IPermissions* permissions_;
    IParameterSet* params_;
    ScriptRuntime* runtime_ = nullptr;
    IPathManager* pathManager_ = nullptr;
    IPriceStream* bid_ = nullptr;
    IPriceStream* ask_ = nullptr;
    IPriceStream* source_ = nullptr;
    std::vector<std::pair<std::string, IWritableStream*>> outputs_;
    std::map<int, Pending> pending_;
    std::map<int, int> timerCookies_;  // timer id -> cookie
    int nextCookie_ = 1;
    std::string lastError_;
};

}  // namespace orvane3
