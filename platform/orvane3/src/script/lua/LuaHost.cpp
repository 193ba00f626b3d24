// The `host` table and the engine object types of the Lua binding.

#include "script/ScriptBridge.h"
#include "script/lua/LuaRuntime.h"
#include "script/lua/LuaSupport.h"

#include "orvane3/DateUtil.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace orvane3 {
namespace lua {

// Each name becomes, through newType, the registry key of a metatable and also that metatable's
// __name and __metatable value, so a name must stay unique among the types.
const char* const kStream = "orvane3.stream";
const char* const kTable = "orvane3.table";
const char* const kRow = "orvane3.row";
const char* const kIndicator = "orvane3.indicator";
const char* const kFile = "orvane3.file";

namespace {

// luaL_error does not return, so every caller may use the answer without a null check; the error
// is raised when there is no runtime or the runtime has no bridge yet.
ScriptBridge* bridgeOf(lua_State* L) {
    LuaRuntime* rt = runtimeOf(L);
    ScriptBridge* b = rt ? rt->bridge() : nullptr;
    if (!b) luaL_error(L, "the host is not available while the script is loaded");
    return b;
}

// nil and the bridge's error text: the failure answer of every host function.
int failure(lua_State* L, ScriptBridge* b) {
    // The pair follows the Lua convention that lets a script write `local r, err = host.x(...)`;
    // only the host functions that report a failure through the bridge use it.
    lua_pushnil(L);
    lua_pushstring(L, b->lastError().c_str());
    return 2;
}

// Reference to an optional callback argument (-1 for none).
int callbackRef(lua_State* L, int idx) {
    // An absent or nil argument answers -1 without touching the registry; anything else must be a
    // function, and luaL_ref pops the copy pushed here and answers a registry key that keeps the
    // function alive after this call returns.
    if (lua_isnoneornil(L, idx)) return -1;
    luaL_checktype(L, idx, LUA_TFUNCTION);
    lua_pushvalue(L, idx);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

// --- streams ---

IPriceStream* checkStream(lua_State* L, int idx) {
    return static_cast<IPriceStream*>(
        static_cast<IPriceStream*>(checkObject(L, idx, kStream)->as<IPriceStream>()));
}

// The object a method is called on. Methods carry their type's metatable as
// upvalue 1, so the check needs no look-up by name (the per-tick path).
template <class T>
T* selfObject(lua_State* L, const char* meta) {
    // The userdata block holds an IObject pointer. lua_getmetatable pushes only when it answers
    // true, hence the pop inside the branch; a raw comparison with upvalue 1 avoids both a
    // registry look-up and any metamethod.
    void* box = lua_touserdata(L, 1);
    if (box && lua_getmetatable(L, 1)) {
        bool same = lua_rawequal(L, -1, lua_upvalueindex(1));
        lua_pop(L, 1);
        IObject* obj = same ? *static_cast<IObject**>(box) : nullptr;
        // A box whose pointer is null, or an argument of another type, falls through to the slower
        // check below.
        if (obj) return static_cast<T*>(obj->as<T>());
    }
    return static_cast<T*>(checkObject(L, 1, meta)->as<T>());  // raises the usual error
}

IPriceStream* selfStream(lua_State* L) { return selfObject<IPriceStream>(L, kStream); }

// Element index: 0-based, negative counts from the end (-1 the last). -1
// when outside the stream.
int elementIndex(lua_State* L, IPriceStream* s, int idx) {
    // luaL_checkinteger raises on a non-integer argument. Example with 10 elements: -1 becomes 9,
    // -10 becomes 0, while -11 and 10 both answer -1. The int cast happens only once the value is
    // known to lie in [0, n).
    lua_Integer i = luaL_checkinteger(L, idx);
    int n = s->size();
    if (i < 0) i += n;
    return (i >= 0 && i < n) ? static_cast<int>(i) : -1;
}

// One C function per accessor, chosen at compile time by the member pointer; an index outside the
// stream answers nil instead of raising.
template <double (IPriceStream::*Field)(int) const>
int streamField(lua_State* L) {
    IPriceStream* s = selfStream(L);
    int i = elementIndex(L, s, 2);
    if (i < 0)
        lua_pushnil(L);
    else
        lua_pushnumber(L, (s->*Field)(i));
    return 1;
}

int streamSize(lua_State* L) {
    lua_pushinteger(L, selfStream(L)->size());
    return 1;
}
int streamInstrument(lua_State* L) {
    lua_pushstring(L, selfStream(L)->instrument());
    return 1;
}
int streamBarSize(lua_State* L) {
    lua_pushstring(L, selfStream(L)->barSize());
    return 1;
}
int streamIsBid(lua_State* L) {
    lua_pushboolean(L, selfStream(L)->isBid());
    return 1;
}
int streamPipSize(lua_State* L) {
    lua_pushnumber(L, selfStream(L)->pipSize());
    return 1;
}
// A negative index counts from the writable stream's end, as in elementIndex: with 5 elements, -1
// becomes 4. The bounds are tested before the int cast, and the && stops set() from being called
// on an index out of range, so such an index answers false.
int streamSet(lua_State* L) {
    IPriceStream* s = selfStream(L);
    lua_Integer i = luaL_checkinteger(L, 2);
    double v = luaL_checknumber(L, 3);
    IWritableStream* w = s->as<IWritableStream>();
    // A read-only stream raises instead of answering false, so a script can tell a misuse from a
    // refused write.
    if (!w) return luaL_error(L, "the stream is read-only");
    if (i < 0) i += w->size();
    lua_pushboolean(L, i >= 0 && i <= 2147483647 && w->set(static_cast<int>(i), v));
    return 1;
}
// Appends one (date, value) pair and answers nothing; a read-only stream raises as in set.
int streamAdd(lua_State* L) {
    IPriceStream* s = selfStream(L);
    double date = luaL_checknumber(L, 2);
    double v = luaL_checknumber(L, 3);
    IWritableStream* w = s->as<IWritableStream>();
    if (!w) return luaL_error(L, "the stream is read-only");
    w->add(date, v);
    return 0;
}

// --- trading tables ---

int rowGet(lua_State* L) {
    // The value lives in an inner block, so it is destroyed before nil is pushed; a column the row
    // cannot read answers nil, not an error.
    auto* row = checkObject(L, 1, kRow)->as<ITradingTableRow>();
    const char* column = luaL_checkstring(L, 2);
    bool ok;
    {
        ParameterValue v;
        ok = row->cellValue(column, v, nullptr);
        if (ok) pushValue(L, v);
    }
    if (!ok) lua_pushnil(L);
    return 1;
}

// The answer is always a table, empty when there is no enumerator. Rows are stored 1-based in
// enumeration order until next() answers null, and each row is released right after it is wrapped.
int pushRows(lua_State* L, ITradingTableEnumerator* e) {
    lua_newtable(L);
    if (!e) return 1;
    lua_Integer n = 1;
    for (ITradingTableRow* r = e->next(); r; r = e->next()) {
        pushObject(L, r, kRow);
        r->release();
        lua_rawseti(L, -2, n++);
    }
    return 1;
}

// getEnumerator may answer null, in which case pushRows leaves an empty table.
int tableRows(lua_State* L) {
    auto* t = checkObject(L, 1, kTable)->as<ITradingTable>();
    ITradingTableEnumerator* e = t->getEnumerator(nullptr);
    pushRows(L, e);
    if (e) e->release();
    return 1;
}

// luaL_checkany requires a third argument but accepts nil. The search value is converted inside a
// block so it is gone before the result is wrapped. With `all` the result is an enumerator and the
// script gets a table of rows; otherwise it is a single row. In both cases the reference `found`
// holds is released once it is wrapped.
int tableFind(lua_State* L, bool all) {
    auto* t = checkObject(L, 1, kTable)->as<ITradingTable>();
    const char* column = luaL_checkstring(L, 2);
    luaL_checkany(L, 3);
    IObject* found = nullptr;
    {
        ParameterValue v = toValue(L, 3);
        if (all)
            found = t->findAll(column, v, nullptr);
        else
            found = t->findRow(column, v, nullptr);
    }
    if (all) {
        pushRows(L, found ? found->as<ITradingTableEnumerator>() : nullptr);
    } else {
        pushObject(L, found, kRow);
    }
    if (found) found->release();
    return 1;
}
int tableFindRow(lua_State* L) { return tableFind(L, false); }
int tableFindAll(lua_State* L) { return tableFind(L, true); }
int tableFilled(lua_State* L) {
    lua_pushboolean(L, checkObject(L, 1, kTable)->as<ITradingTable>()->isFilled());
    return 1;
}

// --- indicators ---

int indicatorUpdate(lua_State* L) {
    // The message is built in a fixed buffer and every IError is released before luaL_error,
    // because that call does not return and would skip the releases; a text longer than 511
    // characters is cut.
    auto* ind = selfObject<IIndicatorInstance>(L, kIndicator);
    IError* error = nullptr;
    bool ok = ind->update(&error);
    if (!ok) {
        char buf[512];
        std::snprintf(buf, sizeof buf, "indicator %s: %s", ind->idText(),
                      error ? error->text() : "update failed");
        if (error) error->release();
        // Passing the text through "%s" stops a '%' in an indicator's message from being read as a
        // format directive.
        return luaL_error(L, "%s", buf);
    }
    if (error) error->release();
    return 0;
}

// A string argument selects an output by name, and the loop does not stop at a match, so with
// duplicate names the last one wins; no match leaves `out` null. Any other argument is an index, 0
// by default.
int indicatorOutput(lua_State* L) {
    auto* ind = checkObject(L, 1, kIndicator)->as<IIndicatorInstance>();
    IPriceStream* out = nullptr;
    if (lua_type(L, 2) == LUA_TSTRING) {
        const char* name = lua_tostring(L, 2);
        for (int i = 0; i < ind->outputCount(); ++i)
            if (std::string(ind->outputName(i)) == name) out = ind->output(i);
    } else {
        out = ind->output(static_cast<int>(luaL_optinteger(L, 2, 0)));
    }
    pushObject(L, out, kStream);
    return 1;
}

// ind:value(i): the first output's value at element i.
int indicatorValue(lua_State* L) {
    // Reads the close value of output 0 with the same index rules as the stream methods; an
    // indicator without outputs answers no value at all.
    auto* ind = selfObject<IIndicatorInstance>(L, kIndicator);
    IPriceStream* out = ind->output(0);
    if (!out) return 0;
    int i = elementIndex(L, out, 2);
    if (i < 0)
        lua_pushnil(L);
    else
        lua_pushnumber(L, out->close(i));
    return 1;
}

int indicatorId(lua_State* L) {
    lua_pushstring(L, checkObject(L, 1, kIndicator)->as<IIndicatorInstance>()->idText());
    return 1;
}

int indicatorSource(lua_State* L) {
    pushObject(L, checkObject(L, 1, kIndicator)->as<IIndicatorInstance>()->source(), kStream);
    return 1;
}

// --- host ---

int hostTrace(lua_State* L) {
    // The text is checked before the bridge, so a bad argument raises its argument error even
    // while there is no bridge.
    const char* text = luaL_checkstring(L, 1);
    bridgeOf(L)->trace(text);
    return 0;
}

int hostAlert(lua_State* L) {
    const char* text = luaL_checkstring(L, 1);
    ScriptBridge* b = bridgeOf(L);
    if (!b->alert(text, nullptr)) return failure(L, b);
    lua_pushboolean(L, 1);
    return 1;
}

// Both arguments are checked before the conversion. A map that the conversion cut off is refused
// outright rather than sent in part, and it is released before luaL_error because that call does
// not return. On success the script gets the id string.
int hostOrder(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    if (!lua_isnoneornil(L, 2)) luaL_checktype(L, 2, LUA_TFUNCTION);
    ScriptBridge* b = bridgeOf(L);
    IValueMap* map = toValueMap(L, 1);
    if (conversionCut()) {
        map->release();
        return luaL_error(L, "order map too deep or too large");
    }
    int cb = callbackRef(L, 2);
    bool ok;
    {
        std::string ids;
        ok = b->order(map, cb, ids);
        if (ok) lua_pushstring(L, ids.c_str());
    }
    map->release();
    if (!ok) return failure(L, b);
    return 1;
}

int hostHistory(lua_State* L) {
    const char* instrument = luaL_checkstring(L, 1);
    const char* timeframe = luaL_checkstring(L, 2);
    double from = luaL_checknumber(L, 3);
    // `to` defaults to 0. `bid` is true when argument 5 is absent or nil; otherwise it follows Lua
    // truthiness, so only false selects the ask side (0 still counts as true).
    double to = luaL_optnumber(L, 4, 0);
    bool bid = lua_isnoneornil(L, 5) ? true : lua_toboolean(L, 5);
    if (!lua_isnoneornil(L, 6)) luaL_checktype(L, 6, LUA_TFUNCTION);
    ScriptBridge* b = bridgeOf(L);
    int cb = callbackRef(L, 6);
    bool ok;
    {
        ObjRef<IPriceStream> s;
        ok = b->history(instrument, timeframe, from, to, bid, cb, s);
        if (ok) pushObject(L, s.get(), kStream);
    }
    return ok ? 1 : failure(L, b);
}

int hostHistoryCount(lua_State* L) {
    const char* instrument = luaL_checkstring(L, 1);
    const char* timeframe = luaL_checkstring(L, 2);
    lua_Integer count = luaL_checkinteger(L, 3);
    double to = luaL_optnumber(L, 4, 0);
    bool bid = lua_isnoneornil(L, 5) ? true : lua_toboolean(L, 5);
    if (!lua_isnoneornil(L, 6)) luaL_checktype(L, 6, LUA_TFUNCTION);
    // The range check comes before the int cast. Example: a count of 0 or 3000000000 raises "count
    // out of range" on argument 3 instead of reaching the bridge.
    luaL_argcheck(L, count > 0 && count <= 2147483647, 3, "count out of range");
    ScriptBridge* b = bridgeOf(L);
    int cb = callbackRef(L, 6);
    bool ok;
    {
        ObjRef<IPriceStream> s;
        ok = b->historyCount(instrument, timeframe, static_cast<int>(count), to, bid, cb, s);
        if (ok) pushObject(L, s.get(), kStream);
    }
    return ok ? 1 : failure(L, b);
}

int hostExtendHistory(lua_State* L) {
    IPriceStream* s = checkStream(L, 1);
    double from = luaL_checknumber(L, 2);
    double to = luaL_checknumber(L, 3);
    if (!lua_isnoneornil(L, 4)) luaL_checktype(L, 4, LUA_TFUNCTION);
    ScriptBridge* b = bridgeOf(L);
    int cb = callbackRef(L, 4);
    // Answers true, or nil and the bridge's error text.
    if (!b->extendHistory(s, from, to, cb)) return failure(L, b);
    lua_pushboolean(L, 1);
    return 1;
}

int hostSyncHistory(lua_State* L) {
    auto* ind = checkObject(L, 1, kIndicator)->as<IIndicatorInstance>();
    const char* instrument = luaL_checkstring(L, 2);
    const char* timeframe = luaL_checkstring(L, 3);
    bool bid = lua_isnoneornil(L, 4) ? true : lua_toboolean(L, 4);
    if (!lua_isnoneornil(L, 5)) luaL_checktype(L, 5, LUA_TFUNCTION);
    ScriptBridge* b = bridgeOf(L);
    int cb = callbackRef(L, 5);
    bool ok;
    {
        ObjRef<IPriceStream> s;
        ok = b->syncHistory(ind, instrument, timeframe, bid, cb, s);
        // A successful sync that yields no stream answers true, so callers must accept either a
        // stream object or a boolean.
        if (ok) {
            if (s)
                pushObject(L, s.get(), kStream);
            else
                lua_pushboolean(L, 1);  // nothing to load
        }
    }
    return ok ? 1 : failure(L, b);
}

int hostSetTimer(lua_State* L) {
    lua_Integer seconds = luaL_checkinteger(L, 1);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    // The bounds keep the int cast exact, and they are symmetric, so the lowest int value is
    // refused as well.
    luaL_argcheck(L, seconds <= 2147483647 && seconds >= -2147483647, 1, "out of range");
    ScriptBridge* b = bridgeOf(L);
    int cb = callbackRef(L, 2);
    int id = 0;
    // The id written by setTimer is what the script later passes to killTimer.
    if (!b->setTimer(static_cast<int>(seconds), cb, id)) return failure(L, b);
    lua_pushinteger(L, id);
    return 1;
}

int hostKillTimer(lua_State* L) {
    lua_Integer id = luaL_checkinteger(L, 1);
    ScriptBridge* b = bridgeOf(L);
    if (!b->killTimer(static_cast<int>(id))) return failure(L, b);
    lua_pushboolean(L, 1);
    return 1;
}

int hostSubscribe(lua_State* L) {
    const char* kind = luaL_checkstring(L, 1);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    ScriptBridge* b = bridgeOf(L);
    int cb = callbackRef(L, 2);
    if (!b->subscribe(kind, cb)) return failure(L, b);
    lua_pushboolean(L, 1);
    return 1;
}

int hostUnsubscribe(lua_State* L) {
    const char* kind = luaL_checkstring(L, 1);
    ScriptBridge* b = bridgeOf(L);
    if (!b->unsubscribe(kind)) return failure(L, b);
    lua_pushboolean(L, 1);
    return 1;
}

int hostTable(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    ScriptBridge* b = bridgeOf(L);
    bool ok;
    {
        ObjRef<ITradingTable> t;
        ok = b->table(name, t);
        if (ok) pushObject(L, t.get(), kTable);
    }
    return ok ? 1 : failure(L, b);
}

int hostTableFilled(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    ScriptBridge* b = bridgeOf(L);
    bool filled = false;
    if (!b->tableFilled(name, filled)) return failure(L, b);
    lua_pushboolean(L, filled);
    return 1;
}

int hostProperty(lua_State* L, bool trading) {
    const char* name = luaL_checkstring(L, 1);
    // Instrument and account default to empty strings; the plain host property reads only the
    // name.
    const char* instrument = luaL_optstring(L, 2, "");
    const char* account = luaL_optstring(L, 3, "");
    ScriptBridge* b = bridgeOf(L);
    bool ok;
    {
        ParameterValue v;
        ok = trading ? b->tradingProperty(name, instrument, account, v) : b->hostProperty(name, v);
        if (ok) pushValue(L, v);
    }
    return ok ? 1 : failure(L, b);
}
int hostTradingProperty(lua_State* L) { return hostProperty(L, true); }
int hostHostProperty(lua_State* L) { return hostProperty(L, false); }

int hostServerTime(lua_State* L) {
    ScriptBridge* b = bridgeOf(L);
    double d = 0;
    if (!b->serverTime(d)) return failure(L, b);
    lua_pushnumber(L, d);
    return 1;
}

int hostNow(lua_State* L) {
    // It needs no bridge, so unlike most host functions it works before bind.
    lua_pushnumber(L, DateUtil::Now());
    return 1;
}

int hostConvertTime(lua_State* L) {
    lua_Integer from = luaL_checkinteger(L, 1);
    lua_Integer to = luaL_checkinteger(L, 2);
    double date = luaL_checknumber(L, 3);
    ScriptBridge* b = bridgeOf(L);
    double out = 0;
    if (!b->convertTime(static_cast<int>(from), static_cast<int>(to), date, out)) return failure(L, b);
    lua_pushnumber(L, out);
    return 1;
}

int hostStop(lua_State* L) {
    ScriptBridge* b = bridgeOf(L);
    if (!b->stop()) return failure(L, b);
    lua_pushboolean(L, 1);
    return 1;
}

int hostHttpGet(lua_State* L) {
    const char* url = luaL_checkstring(L, 1);
    ScriptBridge* b = bridgeOf(L);
    bool ok;
    {
        std::string body;
        ok = b->httpGet(url, body);
        // lua_pushlstring takes the explicit length, so a body containing zero bytes reaches the
        // script whole.
        if (ok) lua_pushlstring(L, body.data(), body.size());
    }
    return ok ? 1 : failure(L, b);
}

int hostAppPath(lua_State* L) {
    ScriptBridge* b = bridgeOf(L);
    std::string p = b->appPath();
    lua_pushstring(L, p.c_str());
    return 1;
}

int hostLastError(lua_State* L) {
    lua_pushstring(L, bridgeOf(L)->lastError().c_str());
    return 1;
}

// host.indicator(id, source [, {param = value, ...}])
int hostIndicator(lua_State* L) {
    const char* id = luaL_checkstring(L, 1);
    IPriceStream* source = checkStream(L, 2);
    if (!lua_isnoneornil(L, 3)) luaL_checktype(L, 3, LUA_TTABLE);
    ScriptBridge* b = bridgeOf(L);
    bool ok;
    {
        // Only entries with string keys become indicator parameters; other keys are skipped. The
        // order of the pairs follows lua_next, which Lua does not define.
        std::vector<std::pair<std::string, ParameterValue>> values;
        if (lua_istable(L, 3)) {
            lua_pushnil(L);
            while (lua_next(L, 3)) {
                // Testing the key's type first matters: lua_tostring on a number key would convert
                // it in place and break the traversal. Popping only the value leaves the key on
                // the stack for the next lua_next call.
                if (lua_type(L, -2) == LUA_TSTRING)
                    values.emplace_back(lua_tostring(L, -2), toValue(L, -1));
                lua_pop(L, 1);
            }
        }
        ObjRef<IIndicatorInstance> ind;
        ok = b->indicator(id, source, values, ind);
        if (ok) pushObject(L, ind.get(), kIndicator);
    }
    return ok ? 1 : failure(L, b);
}

// host.indicatorFromParameter(parameter id, source)
int hostIndicatorFromParameter(lua_State* L) {
    const char* param = luaL_checkstring(L, 1);
    IPriceStream* source = checkStream(L, 2);
    ScriptBridge* b = bridgeOf(L);
    bool ok;
    {
        ObjRef<IIndicatorInstance> ind;
        ok = b->indicatorFromParameter(param, source, ind);
        if (ok) pushObject(L, ind.get(), kIndicator);
    }
    return ok ? 1 : failure(L, b);
}

// luaL_newmetatable registers the metatable under `meta`. luaL_setfuncs gives every method a copy
// of it as its single upvalue (the one selfObject compares against) and pops that copy. The method
// table becomes __index, __name feeds Lua's type error messages, and __metatable makes
// getmetatable answer the name and setmetatable raise. The final pop leaves the stack as it was
// found.
void newType(lua_State* L, const char* meta, const luaL_Reg* methods) {
    luaL_newmetatable(L, meta);
    lua_newtable(L);
    lua_pushvalue(L, -2);
    luaL_setfuncs(L, methods, 1);  // the metatable as upvalue of every method
    lua_setfield(L, -2, "__index");
    lua_pushstring(L, meta);
    lua_setfield(L, -2, "__name");
    // Scripts get no hold of the metatable (its __gc releases engine objects).
    lua_pushstring(L, meta);
    lua_setfield(L, -2, "__metatable");
    lua_pop(L, 1);
}

}  // namespace

void openHost(lua_State* L) {
    // luaL_setfuncs stops at the null entry, so every list must end with one.
    static const luaL_Reg streamMethods[] = {
        {"size", streamSize},
        {"date", streamField<&IPriceStream::date>},
        {"open", streamField<&IPriceStream::open>},
        {"high", streamField<&IPriceStream::high>},
        {"low", streamField<&IPriceStream::low>},
        {"close", streamField<&IPriceStream::close>},
        {"volume", streamField<&IPriceStream::volume>},
        {"instrument", streamInstrument},
        {"barSize", streamBarSize},
        {"isBid", streamIsBid},
        {"pipSize", streamPipSize},
        {"set", streamSet},
        {"add", streamAdd},
        {nullptr, nullptr},
    };
    static const luaL_Reg tableMethods[] = {
        {"rows", tableRows},       {"find", tableFindRow}, {"findAll", tableFindAll},
        {"filled", tableFilled},   {nullptr, nullptr},
    };
    static const luaL_Reg rowMethods[] = {{"get", rowGet}, {nullptr, nullptr}};
    static const luaL_Reg indicatorMethods[] = {
        {"update", indicatorUpdate}, {"output", indicatorOutput}, {"value", indicatorValue},
        {"id", indicatorId},         {"source", indicatorSource}, {nullptr, nullptr},
    };
    // The metatables must exist before any host function wraps an object of their type, so they
    // are built before `host` is published.
    newType(L, kStream, streamMethods);
    newType(L, kTable, tableMethods);
    newType(L, kRow, rowMethods);
    newType(L, kIndicator, indicatorMethods);

    // Script names differ from some C names: "property" maps to hostHostProperty and the table
    // method "find" maps to tableFindRow.
    static const luaL_Reg hostFunctions[] = {
        {"trace", hostTrace},
        {"alert", hostAlert},
        {"order", hostOrder},
        {"history", hostHistory},
        {"historyCount", hostHistoryCount},
        {"extendHistory", hostExtendHistory},
        {"syncHistory", hostSyncHistory},
        {"setTimer", hostSetTimer},
        {"killTimer", hostKillTimer},
        {"subscribe", hostSubscribe},
        {"unsubscribe", hostUnsubscribe},
        {"table", hostTable},
        {"tableFilled", hostTableFilled},
        {"tradingProperty", hostTradingProperty},
        {"property", hostHostProperty},
        {"serverTime", hostServerTime},
        {"now", hostNow},
        {"convertTime", hostConvertTime},
        {"stop", hostStop},
        {"httpGet", hostHttpGet},
        {"appPath", hostAppPath},
        {"lastError", hostLastError},
        {"indicator", hostIndicator},
        {"indicatorFromParameter", hostIndicatorFromParameter},
        {nullptr, nullptr},
    };
    // The functions get no upvalues. Setting the global replaces any earlier `host` value.
    lua_newtable(L);
    luaL_setfuncs(L, hostFunctions, 0);
    lua_setglobal(L, "host");
}

}  // namespace lua
}  // namespace orvane3
