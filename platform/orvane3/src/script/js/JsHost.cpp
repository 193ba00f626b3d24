// The `host` object and the engine object types of the JavaScript binding.
// The same operations as the Lua binding; a failure answers null and leaves
// its reason in host.lastError().
//
// Duktape errors unwind with longjmp: functions check their arguments before
// they make C++ objects and raise errors only after those are gone. Reading
// the script's objects (getters, toString) runs protected, and its error is
// rethrown once the C++ objects are gone.

#include "script/ScriptBridge.h"
#include "script/js/JsRuntime.h"
#include "script/js/JsSupport.h"

#include "orvane3/DateUtil.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace orvane3 {
namespace js {

// Keys under which openHost stores the four method prototypes in the global stash; they are also
// the names passed to pushObject for each kind of engine object.
const char* const kStream = "streamProto";
const char* const kTable = "tableProto";
const char* const kRow = "rowProto";
const char* const kIndicator = "indicatorProto";

// Reads the JsRuntime pointer that setRuntime stored in the global stash. The stash and the
// pointer are both popped, so the stack ends as it started.
JsRuntime* runtimeOf(duk_context* ctx) {
    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, "runtime");
    auto* rt = static_cast<JsRuntime*>(duk_get_pointer(ctx, -1));
    duk_pop_2(ctx);
    return rt;
}

// Host functions find their runtime through runtimeOf, so this must run before any of them is
// called. It also stores a fresh empty object under "callbacks" in the stash, replacing any
// earlier one.
void setRuntime(duk_context* ctx, JsRuntime* rt) {
    duk_push_global_stash(ctx);
    duk_push_pointer(ctx, rt);
    duk_put_prop_string(ctx, -2, "runtime");
    duk_push_object(ctx);
    duk_put_prop_string(ctx, -2, "callbacks");
    duk_pop(ctx);
}

namespace {

// Raises an Error while no bridge is bound, which is the case during load, before bind. duk_error
// longjmps and does not return. Callers call this after their argument checks and before creating
// any C++ object, so no destructor is skipped.
ScriptBridge* bridgeOf(duk_context* ctx) {
    JsRuntime* rt = runtimeOf(ctx);
    ScriptBridge* b = rt ? rt->bridge() : nullptr;
    if (!b) duk_error(ctx, DUK_ERR_ERROR, "the host is not available while the script is loaded");
    return b;
}

// Null is the failure answer a script sees; the reason is left for host.lastError().
duk_ret_t failure(duk_context* ctx) {
    duk_push_null(ctx);
    return 1;
}

// Null or undefined means no callback and gives -1. Anything else must be a function, or a
// TypeError is raised before anything is stored.
int callbackRef(duk_context* ctx, duk_idx_t idx) {
    if (duk_is_null_or_undefined(ctx, idx)) return -1;
    duk_require_function(ctx, idx);
    return runtimeOf(ctx)->storeCallback(idx);
}

// The engine object behind `this` (or the argument at idx) as interface T.
template <class T>
T* objectAt(duk_context* ctx, duk_idx_t idx) {
    // The raw IObject pointer sits under a hidden-symbol key, and as<T> narrows it to the
    // requested interface. A missing pointer or a wrong interface raises a TypeError, so callers
    // never receive null.
    T* out = nullptr;
    if (duk_is_object(ctx, idx) && duk_get_prop_string(ctx, idx, DUK_HIDDEN_SYMBOL("p"))) {
        auto* obj = static_cast<IObject*>(duk_get_pointer(ctx, -1));
        out = obj ? obj->as<T>() : nullptr;
    }
    duk_pop(ctx);
    if (!out) duk_error(ctx, DUK_ERR_TYPE_ERROR, "not the expected engine object");
    return out;
}

template <class T>
T* self(duk_context* ctx) {
    // Resolves `this`, so a method called without its engine object as `this` fails with a
    // TypeError.
    duk_push_this(ctx);
    T* t = objectAt<T>(ctx, -1);
    duk_pop(ctx);
    return t;
}

// --- streams ---

// Element index: 0-based, negative from the end; -1 outside the stream.
int elementIndex(duk_context* ctx, IPriceStream* s, duk_idx_t idx) {
    // Fractions are truncated toward zero, and negative indices count from the end. With size 10,
    // -1 gives 9 and 2.7 gives 2, while -11 and 10 give -1. A non-number argument raises.
    double d = duk_require_number(ctx, idx);
    int n = s->size();
    if (d < 0) d += n;
    return (d >= 0 && d < n) ? static_cast<int>(d) : -1;
}

template <double (IPriceStream::*Field)(int) const>
duk_ret_t streamField(duk_context* ctx) {
    IPriceStream* s = self<IPriceStream>(ctx);
    int i = elementIndex(ctx, s, 0);
    if (i < 0)
        duk_push_null(ctx);
    else
        duk_push_number(ctx, (s->*Field)(i));
    return 1;
}

duk_ret_t streamSize(duk_context* ctx) {
    duk_push_int(ctx, self<IPriceStream>(ctx)->size());
    return 1;
}
duk_ret_t streamInstrument(duk_context* ctx) {
    duk_push_string(ctx, self<IPriceStream>(ctx)->instrument());
    return 1;
}
duk_ret_t streamBarSize(duk_context* ctx) {
    duk_push_string(ctx, self<IPriceStream>(ctx)->barSize());
    return 1;
}
duk_ret_t streamIsBid(duk_context* ctx) {
    duk_push_boolean(ctx, self<IPriceStream>(ctx)->isBid());
    return 1;
}
duk_ret_t streamPipSize(duk_context* ctx) {
    duk_push_number(ctx, self<IPriceStream>(ctx)->pipSize());
    return 1;
}
// Answers false instead of raising when the index is outside the stream; the short-circuit keeps
// set from being called in that case. With size 10, an index of -1 writes element 9.
duk_ret_t streamSet(duk_context* ctx) {
    IWritableStream* w = self<IWritableStream>(ctx);
    double i = duk_require_number(ctx, 0);
    double v = duk_require_number(ctx, 1);
    if (i < 0) i += w->size();
    duk_push_boolean(ctx, i >= 0 && i < w->size() && w->set(static_cast<int>(i), v));
    return 1;
}
duk_ret_t streamAdd(duk_context* ctx) {
    IWritableStream* w = self<IWritableStream>(ctx);
    double date = duk_require_number(ctx, 0);
    double v = duk_require_number(ctx, 1);
    // Appends with no check on the date and answers nothing to the script.
    w->add(date, v);
    return 0;
}

// --- trading tables ---

duk_ret_t rowGet(duk_context* ctx) {
    // The ParameterValue lives in an inner block so that it is destroyed before duk_push_null,
    // which can raise. A missing column or a failed read answers null.
    ITradingTableRow* row = self<ITradingTableRow>(ctx);
    const char* column = duk_require_string(ctx, 0);
    bool ok;
    {
        ParameterValue v;
        ok = row->cellValue(column, v, nullptr);
        if (ok) pushValue(ctx, v);
    }
    if (!ok) duk_push_null(ctx);
    return 1;
}

// Always leaves an array on the stack, empty when there is no enumerator. Each row is released
// right after it is wrapped, so the enumerator's own reference is not kept.
void pushRows(duk_context* ctx, ITradingTableEnumerator* e) {
    duk_push_array(ctx);
    if (!e) return;
    duk_uarridx_t n = 0;
    for (ITradingTableRow* r = e->next(); r; r = e->next()) {
        pushObject(ctx, r, kRow);
        r->release();
        duk_put_prop_index(ctx, -2, n++);
    }
}

duk_ret_t tableRows(duk_context* ctx) {
    ITradingTable* t = self<ITradingTable>(ctx);
    ITradingTableEnumerator* e = t->getEnumerator(nullptr);
    pushRows(ctx, e);
    if (e) e->release();
    return 1;
}

// Shared by find and findAll. If toValue fails, its thrown value stays on the stack and is
// rethrown only after v has left its scope. The found object is released once it has been wrapped.
duk_ret_t tableFind(duk_context* ctx, bool all) {
    ITradingTable* t = self<ITradingTable>(ctx);
    const char* column = duk_require_string(ctx, 0);
    IObject* found = nullptr;
    bool thrown = false;
    {
        ParameterValue v;
        if (!toValue(ctx, 1, v))
            thrown = true;
        else if (all)
            found = t->findAll(column, v, nullptr);
        else
            found = t->findRow(column, v, nullptr);
    }
    if (thrown) return duk_throw(ctx);
    // findAll yields an enumerator and therefore an array of rows; find yields one row object,
    // which is passed to pushObject even when it is null.
    if (all)
        pushRows(ctx, found ? found->as<ITradingTableEnumerator>() : nullptr);
    else
        pushObject(ctx, found, kRow);
    if (found) found->release();
    return 1;
}
duk_ret_t tableFindRow(duk_context* ctx) { return tableFind(ctx, false); }
duk_ret_t tableFindAll(duk_context* ctx) { return tableFind(ctx, true); }
duk_ret_t tableFilled(duk_context* ctx) {
    duk_push_boolean(ctx, self<ITradingTable>(ctx)->isFilled());
    return 1;
}

// --- indicators ---

duk_ret_t indicatorUpdate(duk_context* ctx) {
    IIndicatorInstance* ind = self<IIndicatorInstance>(ctx);
    IError* error = nullptr;
    // The error text is copied into a fixed 512-byte buffer, cut to fit, so the IError can be
    // released before duk_error longjmps.
    if (!ind->update(&error)) {
        char buf[512];
        std::snprintf(buf, sizeof buf, "indicator %s: %s", ind->idText(),
                      error ? error->text() : "update failed");
        if (error) error->release();
        return duk_error(ctx, DUK_ERR_ERROR, "%s", buf);
    }
    if (error) error->release();
    return 0;
}

duk_ret_t indicatorOutput(duk_context* ctx) {
    IIndicatorInstance* ind = self<IIndicatorInstance>(ctx);
    IPriceStream* out = nullptr;
    // A string picks the output by name, with the last match winning; a number picks it by index;
    // anything else picks output 0. A name that matches nothing leaves out as null.
    if (duk_is_string(ctx, 0)) {
        std::string name = duk_get_string(ctx, 0);
        for (int i = 0; i < ind->outputCount(); ++i)
            if (name == ind->outputName(i)) out = ind->output(i);
    } else {
        out = ind->output(duk_is_number(ctx, 0) ? duk_get_int(ctx, 0) : 0);
    }
    pushObject(ctx, out, kStream);
    return 1;
}

duk_ret_t indicatorValue(duk_context* ctx) {
    IIndicatorInstance* ind = self<IIndicatorInstance>(ctx);
    // value(i) is the close of the first output at element i, indexed like the stream methods. An
    // indicator with no first output answers null.
    IPriceStream* out = ind->output(0);
    if (!out) return failure(ctx);
    int i = elementIndex(ctx, out, 0);
    if (i < 0)
        duk_push_null(ctx);
    else
        duk_push_number(ctx, out->close(i));
    return 1;
}

duk_ret_t indicatorId(duk_context* ctx) {
    duk_push_string(ctx, self<IIndicatorInstance>(ctx)->idText());
    return 1;
}

duk_ret_t indicatorSource(duk_context* ctx) {
    pushObject(ctx, self<IIndicatorInstance>(ctx)->source(), kStream);
    return 1;
}

// --- host ---

duk_ret_t hostTrace(duk_context* ctx) {
    // duk_safe_to_string coerces any argument and catches errors thrown by a script's toString,
    // and it runs before bridgeOf.
    const char* text = duk_safe_to_string(ctx, 0);
    bridgeOf(ctx)->trace(text);
    return 0;
}

// Answers true, or null when the bridge refuses the alert.
duk_ret_t hostAlert(duk_context* ctx) {
    const char* text = duk_safe_to_string(ctx, 0);
    ScriptBridge* b = bridgeOf(ctx);
    if (!b->alert(text, nullptr)) return failure(ctx);
    duk_push_true(ctx);
    return 1;
}

// Argument checks come first, then the bridge, then the conversion, so these errors raise before
// any C++ state exists.
duk_ret_t hostOrder(duk_context* ctx) {
    duk_require_object(ctx, 0);
    if (!duk_is_null_or_undefined(ctx, 1)) duk_require_function(ctx, 1);
    ScriptBridge* b = bridgeOf(ctx);
    bool cut = false;
    IValueMap* map = toValueMap(ctx, 0, &cut);
    // A null map means the conversion threw; the thrown value is on the stack and is rethrown
    // here.
    if (!map) return duk_throw(ctx);
    // A cut map is released before the RangeError longjmps.
    if (cut) {
        map->release();
        return duk_error(ctx, DUK_ERR_RANGE_ERROR, "order map too deep or too large");
    }
    // The callback is stored only after the map has been accepted.
    int cb = callbackRef(ctx, 1);
    bool ok;
    {
        std::string ids;
        ok = b->order(map, cb, ids);
        if (ok) duk_push_string(ctx, ids.c_str());
    }
    map->release();
    // The map is released on both paths. Success answers the id string that the bridge filled in.
    return ok ? 1 : failure(ctx);
}

bool optBool(duk_context* ctx, duk_idx_t idx, bool def) {
    // Null or undefined gives def; any other value follows JavaScript truthiness, so 0 and "" give
    // false.
    return duk_is_null_or_undefined(ctx, idx) ? def : duk_to_boolean(ctx, idx);
}

// The arguments are instrument, timeframe, from, an optional to, bid and a callback. The stream is
// wrapped inside the block, so its ObjRef is gone before the function returns.
duk_ret_t hostHistory(duk_context* ctx) {
    const char* instrument = duk_require_string(ctx, 0);
    const char* timeframe = duk_require_string(ctx, 1);
    double from = duk_require_number(ctx, 2);
    // An omitted to is passed as 0, and bid defaults to true.
    double to = duk_is_null_or_undefined(ctx, 3) ? 0 : duk_require_number(ctx, 3);
    bool bid = optBool(ctx, 4, true);
    ScriptBridge* b = bridgeOf(ctx);
    int cb = callbackRef(ctx, 5);
    bool ok;
    {
        ObjRef<IPriceStream> s;
        ok = b->history(instrument, timeframe, from, to, bid, cb, s);
        if (ok) pushObject(ctx, s.get(), kStream);
    }
    return ok ? 1 : failure(ctx);
}

duk_ret_t hostHistoryCount(duk_context* ctx) {
    const char* instrument = duk_require_string(ctx, 0);
    const char* timeframe = duk_require_string(ctx, 1);
    double count = duk_require_number(ctx, 2);
    double to = duk_is_null_or_undefined(ctx, 3) ? 0 : duk_require_number(ctx, 3);
    bool bid = optBool(ctx, 4, true);
    // Checked before the callback is stored. NaN fails both comparisons and is refused, as are 0
    // and values past 2147483647. A fractional count is truncated, so 2.9 becomes 2.
    if (!(count >= 1 && count <= 2147483647.0)) return duk_error(ctx, DUK_ERR_RANGE_ERROR, "count out of range");
    ScriptBridge* b = bridgeOf(ctx);
    int cb = callbackRef(ctx, 5);
    bool ok;
    {
        ObjRef<IPriceStream> s;
        ok = b->historyCount(instrument, timeframe, static_cast<int>(count), to, bid, cb, s);
        if (ok) pushObject(ctx, s.get(), kStream);
    }
    return ok ? 1 : failure(ctx);
}

duk_ret_t hostExtendHistory(duk_context* ctx) {
    // The stream must be an engine object; a plain script object raises a TypeError.
    IPriceStream* s = objectAt<IPriceStream>(ctx, 0);
    double from = duk_require_number(ctx, 1);
    double to = duk_require_number(ctx, 2);
    ScriptBridge* b = bridgeOf(ctx);
    int cb = callbackRef(ctx, 3);
    if (!b->extendHistory(s, from, to, cb)) return failure(ctx);
    duk_push_true(ctx);
    return 1;
}

duk_ret_t hostSyncHistory(duk_context* ctx) {
    // The first argument must be an engine indicator object, or a TypeError is raised.
    IIndicatorInstance* ind = objectAt<IIndicatorInstance>(ctx, 0);
    const char* instrument = duk_require_string(ctx, 1);
    const char* timeframe = duk_require_string(ctx, 2);
    bool bid = optBool(ctx, 3, true);
    ScriptBridge* b = bridgeOf(ctx);
    int cb = callbackRef(ctx, 4);
    bool ok;
    {
        ObjRef<IPriceStream> s;
        ok = b->syncHistory(ind, instrument, timeframe, bid, cb, s);
        // The bridge may succeed without returning a stream; the script then receives true.
        if (ok) {
            if (s)
                pushObject(ctx, s.get(), kStream);
            else
                duk_push_true(ctx);
        }
    }
    return ok ? 1 : failure(ctx);
}

// The callback is required here, so cb is never -1.
duk_ret_t hostSetTimer(duk_context* ctx) {
    double seconds = duk_require_number(ctx, 0);
    duk_require_function(ctx, 1);
    ScriptBridge* b = bridgeOf(ctx);
    int cb = callbackRef(ctx, 1);
    int id = 0;
    // Clamped to the int range before conversion, with fractions dropped: 1.9 becomes 1 and 1e12
    // becomes 2147483647.
    int s = seconds > 2147483647.0 ? 2147483647 : seconds < -2147483647.0 ? -2147483647 : static_cast<int>(seconds);
    if (!b->setTimer(s, cb, id)) return failure(ctx);
    duk_push_int(ctx, id);
    return 1;
}

duk_ret_t hostKillTimer(duk_context* ctx) {
    int id = duk_require_int(ctx, 0);
    ScriptBridge* b = bridgeOf(ctx);
    if (!b->killTimer(id)) return failure(ctx);
    duk_push_true(ctx);
    return 1;
}

duk_ret_t hostSubscribe(duk_context* ctx) {
    const char* kind = duk_require_string(ctx, 0);
    duk_require_function(ctx, 1);
    ScriptBridge* b = bridgeOf(ctx);
    int cb = callbackRef(ctx, 1);
    if (!b->subscribe(kind, cb)) return failure(ctx);
    duk_push_true(ctx);
    return 1;
}

duk_ret_t hostUnsubscribe(duk_context* ctx) {
    const char* kind = duk_require_string(ctx, 0);
    ScriptBridge* b = bridgeOf(ctx);
    if (!b->unsubscribe(kind)) return failure(ctx);
    duk_push_true(ctx);
    return 1;
}

duk_ret_t hostTable(duk_context* ctx) {
    const char* name = duk_require_string(ctx, 0);
    ScriptBridge* b = bridgeOf(ctx);
    bool ok;
    {
        ObjRef<ITradingTable> t;
        ok = b->table(name, t);
        if (ok) pushObject(ctx, t.get(), kTable);
    }
    return ok ? 1 : failure(ctx);
}

duk_ret_t hostTableFilled(duk_context* ctx) {
    const char* name = duk_require_string(ctx, 0);
    ScriptBridge* b = bridgeOf(ctx);
    bool filled = false;
    if (!b->tableFilled(name, filled)) return failure(ctx);
    duk_push_boolean(ctx, filled);
    return 1;
}

duk_ret_t hostPropertyOf(duk_context* ctx, bool trading) {
    const char* name = duk_require_string(ctx, 0);
    // instrument and account default to empty strings when they are not given as strings; host
    // properties use only the name.
    const char* instrument = duk_is_string(ctx, 1) ? duk_get_string(ctx, 1) : "";
    const char* account = duk_is_string(ctx, 2) ? duk_get_string(ctx, 2) : "";
    ScriptBridge* b = bridgeOf(ctx);
    bool ok;
    {
        ParameterValue v;
        ok = trading ? b->tradingProperty(name, instrument, account, v) : b->hostProperty(name, v);
        if (ok) pushValue(ctx, v);
    }
    return ok ? 1 : failure(ctx);
}
duk_ret_t hostTradingProperty(duk_context* ctx) { return hostPropertyOf(ctx, true); }
duk_ret_t hostHostProperty(duk_context* ctx) { return hostPropertyOf(ctx, false); }

duk_ret_t hostServerTime(duk_context* ctx) {
    ScriptBridge* b = bridgeOf(ctx);
    double d = 0;
    if (!b->serverTime(d)) return failure(ctx);
    duk_push_number(ctx, d);
    return 1;
}

duk_ret_t hostNow(duk_context* ctx) {
    // Needs no bridge, so it also works while the script is being loaded.
    duk_push_number(ctx, DateUtil::Now());
    return 1;
}

duk_ret_t hostConvertTime(duk_context* ctx) {
    int from = duk_require_int(ctx, 0);
    int to = duk_require_int(ctx, 1);
    double date = duk_require_number(ctx, 2);
    ScriptBridge* b = bridgeOf(ctx);
    double out = 0;
    if (!b->convertTime(from, to, date, out)) return failure(ctx);
    duk_push_number(ctx, out);
    return 1;
}

duk_ret_t hostStop(duk_context* ctx) {
    ScriptBridge* b = bridgeOf(ctx);
    if (!b->stop()) return failure(ctx);
    duk_push_true(ctx);
    return 1;
}

duk_ret_t hostHttpGet(duk_context* ctx) {
    const char* url = duk_require_string(ctx, 0);
    ScriptBridge* b = bridgeOf(ctx);
    bool ok;
    {
        std::string body;
        ok = b->httpGet(url, body);
        // duk_push_lstring keeps any zero bytes that appear inside the body.
        if (ok) duk_push_lstring(ctx, body.data(), body.size());
    }
    return ok ? 1 : failure(ctx);
}

duk_ret_t hostAppPath(duk_context* ctx) {
    ScriptBridge* b = bridgeOf(ctx);
    {
        std::string p = b->appPath();
        duk_push_string(ctx, p.c_str());
    }
    return 1;
}

duk_ret_t hostLastError(duk_context* ctx) {
    // Answers the bridge's lastError() text, which is where the reason for a null answer is left.
    duk_push_string(ctx, bridgeOf(ctx)->lastError().c_str());
    return 1;
}

using IndicatorValues = std::vector<std::pair<std::string, ParameterValue>>;

// Runs inside duk_safe_call with the parameter object as its argument; the
// values live in the caller's frame.
duk_ret_t readIndicatorValues(duk_context* ctx, void* udata) {
    // values refers to the caller's vector, so this frame owns nothing with a destructor that a
    // longjmp could skip; every entry made so far belongs to the caller.
    IndicatorValues& values = *static_cast<IndicatorValues*>(udata);
    // Only own enumerable properties are visited, and each key is coerced to a string; inherited
    // properties are ignored.
    duk_enum(ctx, -1, DUK_ENUM_OWN_PROPERTIES_ONLY);
    while (duk_next(ctx, -1, 1)) {
        const char* key = duk_to_string(ctx, -2);
        values.emplace_back(key, ParameterValue());
        // When a conversion fails, the error leaves the safe call and reaches the caller as its
        // single result.
        if (!toValue(ctx, -1, values.back().second)) return duk_throw(ctx);
        duk_pop_2(ctx);
    }
    // Pops the enumerator. Returning 0 with one result requested leaves an undefined result, which
    // the caller pops.
    duk_pop(ctx);
    return 0;
}

duk_ret_t hostIndicator(duk_context* ctx) {
    const char* id = duk_require_string(ctx, 0);
    IPriceStream* source = objectAt<IPriceStream>(ctx, 1);
    ScriptBridge* b = bridgeOf(ctx);
    bool ok;
    bool thrown = false;
    {
        IndicatorValues values;
        // A third argument that is not an object is ignored, and the indicator receives no values.
        if (duk_is_object(ctx, 2)) {
            duk_dup(ctx, 2);
            // The duplicated object is the safe call's only argument; its one result is either the
            // return value or the error.
            if (duk_safe_call(ctx, readIndicatorValues, &values, 1, 1) == DUK_EXEC_SUCCESS)
                duk_pop(ctx);
            else
                thrown = true;  // the thrown value stays on top
        }
        ObjRef<IIndicatorInstance> ind;
        ok = !thrown && b->indicator(id, source, values, ind);
        if (ok) pushObject(ctx, ind.get(), kIndicator);
    }
    // Rethrown only after values and ind have been destroyed.
    if (thrown) return duk_throw(ctx);
    return ok ? 1 : failure(ctx);
}

duk_ret_t hostIndicatorFromParameter(duk_context* ctx) {
    const char* param = duk_require_string(ctx, 0);
    IPriceStream* source = objectAt<IPriceStream>(ctx, 1);
    ScriptBridge* b = bridgeOf(ctx);
    bool ok;
    {
        ObjRef<IIndicatorInstance> ind;
        ok = b->indicatorFromParameter(param, source, ind);
        if (ok) pushObject(ctx, ind.get(), kIndicator);
    }
    return ok ? 1 : failure(ctx);
}

duk_ret_t print(duk_context* ctx) {
    // Inserting the separator at index 0 lets duk_join join all n arguments, so print("a", 1)
    // traces "a 1". Before bind the text is dropped rather than raising an error.
    duk_idx_t n = duk_get_top(ctx);
    duk_push_string(ctx, " ");
    duk_insert(ctx, 0);
    duk_join(ctx, n);
    JsRuntime* rt = runtimeOf(ctx);
    if (rt && rt->bridge()) {
        std::string text = duk_get_string(ctx, -1);
        rt->bridge()->trace(text);
    }
    return 0;
}

// Adds the list to the object at the top of the stack.
void putFunctions(duk_context* ctx, const duk_function_list_entry* list) {
    duk_put_function_list(ctx, -1, list);
}

// Each prototype is stored in the global stash under key instead of as a global, so scripts cannot
// reach it by name.
void newProto(duk_context* ctx, const char* key, const duk_function_list_entry* methods) {
    duk_push_global_stash(ctx);
    duk_push_object(ctx);
    putFunctions(ctx, methods);
    duk_put_prop_string(ctx, -2, key);
    duk_pop(ctx);
}

}  // namespace

void openHost(duk_context* ctx) {
    // Each entry gives a name, a function and a fixed argument count. Duktape fills missing
    // arguments with undefined and drops extras, which is why optional arguments are tested with
    // duk_is_null_or_undefined. Each list ends with a null entry.
    static const duk_function_list_entry streamMethods[] = {
        {"size", streamSize, 0},
        {"date", streamField<&IPriceStream::date>, 1},
        {"open", streamField<&IPriceStream::open>, 1},
        {"high", streamField<&IPriceStream::high>, 1},
        {"low", streamField<&IPriceStream::low>, 1},
        {"close", streamField<&IPriceStream::close>, 1},
        {"volume", streamField<&IPriceStream::volume>, 1},
        {"instrument", streamInstrument, 0},
        {"barSize", streamBarSize, 0},
        {"isBid", streamIsBid, 0},
        {"pipSize", streamPipSize, 0},
        {"set", streamSet, 2},
        {"add", streamAdd, 2},
        {nullptr, nullptr, 0},
    };
    static const duk_function_list_entry tableMethods[] = {
        {"rows", tableRows, 0},       {"find", tableFindRow, 2}, {"findAll", tableFindAll, 2},
        {"filled", tableFilled, 0},   {nullptr, nullptr, 0},
    };
    static const duk_function_list_entry rowMethods[] = {{"get", rowGet, 1}, {nullptr, nullptr, 0}};
    static const duk_function_list_entry indicatorMethods[] = {
        {"update", indicatorUpdate, 0}, {"output", indicatorOutput, 1}, {"value", indicatorValue, 1},
        {"id", indicatorId, 0},         {"source", indicatorSource, 0}, {nullptr, nullptr, 0},
    };
    newProto(ctx, kStream, streamMethods);
    newProto(ctx, kTable, tableMethods);
    newProto(ctx, kRow, rowMethods);
    newProto(ctx, kIndicator, indicatorMethods);

    static const duk_function_list_entry hostFunctions[] = {
        {"trace", hostTrace, 1},
        {"alert", hostAlert, 1},
        {"order", hostOrder, 2},
        {"history", hostHistory, 6},
        {"historyCount", hostHistoryCount, 6},
        {"extendHistory", hostExtendHistory, 4},
        {"syncHistory", hostSyncHistory, 5},
        {"setTimer", hostSetTimer, 2},
        {"killTimer", hostKillTimer, 1},
        {"subscribe", hostSubscribe, 2},
        {"unsubscribe", hostUnsubscribe, 1},
        {"table", hostTable, 1},
        {"tableFilled", hostTableFilled, 1},
        {"tradingProperty", hostTradingProperty, 3},
        {"property", hostHostProperty, 1},
        {"serverTime", hostServerTime, 0},
        {"now", hostNow, 0},
        {"convertTime", hostConvertTime, 3},
        {"stop", hostStop, 0},
        {"httpGet", hostHttpGet, 1},
        {"appPath", hostAppPath, 0},
        {"lastError", hostLastError, 0},
        {"indicator", hostIndicator, 3},
        {"indicatorFromParameter", hostIndicatorFromParameter, 2},
        {nullptr, nullptr, 0},
    };
    // host is a plain global object that holds the functions listed above.
    duk_push_object(ctx);
    putFunctions(ctx, hostFunctions);
    duk_put_global_string(ctx, "host");
    // print takes any number of arguments through DUK_VARARGS, unlike the host functions.
    duk_push_c_function(ctx, print, DUK_VARARGS);
    duk_put_global_string(ctx, "print");
}

}  // namespace js
}  // namespace orvane3
