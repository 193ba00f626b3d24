/*
 * Runs a script inside a reduced Lua state. The constructor stores the runtime pointer in the
 * registry, opens the sandboxed libraries, registers the message handler, and installs a count
 * hook when an instruction limit is set. load compiles and runs the chunk, and readDeclaration
 * then reads the indicator or strategy table. bind publishes params, streams and outputs as
 * globals and keeps registry references to prepare and update. Every call pushes the handler below
 * the function and goes through protectedCall. The handler fills errFile_, errLine_ and frames_,
 * and makeError merges these with the position parsed from the message.
 */
#include "script/lua/LuaRuntime.h"

#include "script/ScriptBridge.h"
#include "script/lua/LuaSupport.h"

#include <cstring>

namespace orvane3 {
namespace {

// Only its address matters: it is a unique registry key for the light userdata holding the runtime
// pointer.
const char kRuntimeKey = 0;

// Raw reads: no metamethod of a script's table may run (and fail) outside a
// protected call.
int rawField(lua_State* L, int idx, const char* key) {
    // Made absolute first, because pushing the key would shift a negative index by one.
    idx = lua_absindex(L, idx);
    lua_pushstring(L, key);
    return lua_rawget(L, idx);
}

int rawGlobal(lua_State* L, const char* name) {
    // Pushes the globals table, reads from it, then removes it, so only the value stays on top;
    // the value's type is returned.
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    int t = rawField(L, -1, name);
    lua_remove(L, -2);
    return t;
}

// Pops the value at the top into the global `name`.
void setRawGlobal(lua_State* L, const char* name) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    // For a value v the stack goes v G, G v, G v name, G name v; rawset on G at -3 stores v under
    // name, and the final pop removes G.
    lua_insert(L, -2);
    lua_pushstring(L, name);
    lua_insert(L, -2);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}


// Message handler of every protected call: remembers where the error arose
// (the innermost Lua frame) and adds a traceback.
int messageHandler(lua_State* L) {
    LuaRuntime* rt = lua::runtimeOf(L);
    const char* msg = lua_tostring(L, 1);
    if (!msg) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING)
            msg = lua_tostring(L, -1);
        else
            msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    }
    // Where it happened, with full file names (Lua's own traceback shortens them).
    lua_Debug ar;
    bool first = true;
    // Level 0 is this handler, so the walk starts at 1 and records at most levels 1 to 39.
    for (int level = 1; lua_getstack(L, level, &ar) && level < 40; ++level) {
        lua_getinfo(L, "Sln", &ar);
        // C frames report no current line and are skipped; without a runtime nothing is recorded.
        if (ar.currentline <= 0 || !rt) continue;
        // A source beginning with '@' is a file name and is used whole; other chunks use
        // short_src.
        const char* src = ar.source && ar.source[0] == '@' ? ar.source + 1 : ar.short_src;
        // Only the first frame that has a line sets the error position, and `first` is cleared
        // only after such a frame.
        if (first) rt->noteErrorPosition(src, ar.currentline);
        first = false;
        std::string where = ar.name ? std::string("in ") + (*ar.namewhat ? ar.namewhat : "function") +
                                          " '" + ar.name + "'"
                                    : *ar.what == 'm' ? std::string("in main chunk")
                                                      : "in function of line " + std::to_string(ar.linedefined);
        rt->noteFrame(src, ar.currentline, where);
    }
    // Returns the bare message; the traceback is kept in frames_, not appended to the string.
    lua_pushstring(L, msg);
    return 1;
}

void countHook(lua_State* L, lua_Debug*) {
    LuaRuntime* rt = lua::runtimeOf(L);
    // A limit of zero or less turns counting off, even if a hook is installed.
    if (!rt || rt->instructionLimit() <= 0) return;
    // The hook fires every 1000 instructions, so each call adds 1000; with a limit of 2500, the
    // third call reaches 3000 and raises.
    rt->instructionsUsed() += 1000;
    if (rt->instructionsUsed() > rt->instructionLimit()) luaL_error(L, "instruction_limit_exceeded");
}

// "path:12: text" -> line 12, text; false when the message has no position
// of `file`. Lua shortens long chunk names to "...<end of the path>".
bool splitPosition(const std::string& msg, const std::string& file, int& line, std::string& text) {
    // Example: "...src/a.lua:12: boom" against file "/p/src/a.lua" gives the tail "src/a.lua",
    // which matches the end, so line is 12 and text is "boom".
    if (file.empty()) return false;
    for (size_t colon = msg.find(':'); colon != std::string::npos; colon = msg.find(':', colon + 1)) {
        size_t q = colon + 1;
        int n = 0;
        while (q < msg.size() && msg[q] >= '0' && msg[q] <= '9') n = n * 10 + (msg[q++] - '0');
        // Needs at least one digit followed directly by a colon, so a colon followed by other
        // characters, as in "C:\", is passed over.
        if (q == colon + 1 || q >= msg.size() || msg[q] != ':') continue;
        std::string prefix = msg.substr(0, colon);
        bool same = prefix == file;
        if (!same && prefix.compare(0, 3, "...") == 0) {
            std::string tail = prefix.substr(3);
            same = file.size() >= tail.size() &&
                   file.compare(file.size() - tail.size(), tail.size(), tail) == 0;
        }
        // Only the first "name:digits:" position is judged; if its name is not this file, the
        // search stops.
        if (!same) return false;
        line = n;
        text = msg.substr(q + 1);
        if (!text.empty() && text[0] == ' ') text.erase(0, 1);
        return true;
    }
    return false;
}

}  // namespace

namespace lua {

LuaRuntime* runtimeOf(lua_State* L) {
    // If setRuntime never ran, the entry is nil and lua_touserdata yields null.
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kRuntimeKey);
    auto* rt = static_cast<LuaRuntime*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return rt;
}

void setRuntime(lua_State* L, LuaRuntime* rt) {
    lua_pushlightuserdata(L, rt);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kRuntimeKey);
}

}  // namespace lua

LuaRuntime::LuaRuntime(const RuntimeContext& context)
    : ScriptRuntime(context), L_(luaL_newstate()) {
    lua::setRuntime(L_, this);
    openSandbox();
    lua_pushcfunction(L_, messageHandler);
    // The handler is kept in the registry so each call can push it by reference below the
    // function.
    handlerRef_ = luaL_ref(L_, LUA_REGISTRYINDEX);
    // The count of 1000 here matches the 1000 that countHook adds on each call.
    if (context_.settings.instructionLimit > 0) lua_sethook(L_, countHook, LUA_MASKCOUNT, 1000);
}

LuaRuntime::~LuaRuntime() { lua_close(L_); }

void LuaRuntime::openSandbox() {
    static const luaL_Reg libs[] = {
        {LUA_GNAME, luaopen_base},        {LUA_TABLIBNAME, luaopen_table},
        {LUA_STRLIBNAME, luaopen_string}, {LUA_MATHLIBNAME, luaopen_math},
        {LUA_UTF8LIBNAME, luaopen_utf8},  {LUA_COLIBNAME, luaopen_coroutine},
        {LUA_OSLIBNAME, luaopen_os},
    };
    for (const luaL_Reg& lib : libs) {
        // The last argument 1 also stores each library as a global; the copy left on the stack is
        // popped.
        luaL_requiref(L_, lib.name, lib.func, 1);
        lua_pop(L_, 1);
    }
    // Nothing may read files or load precompiled chunks behind the accessor's back.
    for (const char* name : {"dofile", "loadfile"}) {
        lua_pushnil(L_);
        setRawGlobal(L_, name);
    }
    // load: text chunks only (binary chunks can break the interpreter).
    luaL_dostring(L_,
                  "local raw = load\n"
                  "load = function(chunk, name, mode, env)\n"
                  "  return raw(chunk, name, 't', env)\n"
                  "end");
    // openSystem replaces parts of os and io and replaces require and print, so it must follow the
    // standard libraries it edits.
    lua::openSystem(L_);
    lua::openHost(L_);
}

void LuaRuntime::makeError(IError** error, int code) {
    // Expects the error value on top and pops it; a value that is not a string becomes "error".
    std::string msg = lua_isstring(L_, -1) ? lua_tostring(L_, -1) : "error";
    lua_pop(L_, 1);
    // The first line is the message; the rest the traceback.
    std::string first = msg.substr(0, msg.find('\n'));
    std::string text = first;
    int line = errLine_;
    std::string file = errFile_.empty() ? context_.scriptPath : errFile_;
    int parsedLine = 0;
    std::string rest;
    if (splitPosition(first, file, parsedLine, rest)) {
        text = rest;
        line = parsedLine;
    } else if (splitPosition(first, context_.scriptPath, parsedLine, rest)) {
        file = context_.scriptPath;
        text = rest;
        line = parsedLine;
    }
    storeScriptError(error, code, text, file, line, frames_);
}

bool LuaRuntime::protectedCall(int nargs, IError** error) {
    // Stack: handler, function, args...
    int base = lua_gettop(L_) - nargs - 1;
    errFile_.clear();
    errLine_ = 0;
    frames_.clear();
    // Resetting used_ gives every call its full instruction budget.
    used_ = 0;
    int rc = lua_pcall(L_, nargs, 0, base);
    if (rc != LUA_OK) {
        makeError(error, CODE_RUNTIME);
        // makeError has already popped the error value, so the handler is now on top at base.
        lua_remove(L_, base);
        return false;
    }
    lua_remove(L_, base);
    return true;
}

bool LuaRuntime::load(const std::string& text, IError** error) {
    // The '@' prefix marks the chunk name as a file name, so messageHandler and error messages use
    // the full path.
    std::string chunk = "@" + context_.scriptPath;
    lua_rawgeti(L_, LUA_REGISTRYINDEX, handlerRef_);
    errFile_.clear();
    errLine_ = 0;
    frames_.clear();
    // Mode "t" refuses binary chunks; on failure, makeError pops the message and then the handler
    // is popped.
    if (luaL_loadbufferx(L_, text.data(), text.size(), chunk.c_str(), "t") != LUA_OK) {
        makeError(error, CODE_SYNTAX);
        lua_pop(L_, 1);
        return false;
    }
    if (!protectedCall(0, error)) return false;
    return true;
}

bool LuaRuntime::readDeclaration(int objectType, ScriptDecl& decl, IError** error) {
    const char* global = objectType == OBJECT_INDICATOR ? "indicator" : "strategy";
    ObjRef<IValueMap> table;
    // Raw reads: no metamethod of the script's table runs here.
    if (rawGlobal(L_, global) == LUA_TTABLE) table.reset(lua::toValueMap(L_, -1));
    // Clears the whole stack, including the value rawGlobal left.
    lua_settop(L_, 0);
    return declarationFromMap(table.get(), table && lua::conversionCut(), objectType, "a table",
                              context_.scriptPath, decl, error);
}

bool LuaRuntime::bind(ScriptBridge* bridge, IError** error) {
    bridge_ = bridge;
    (void)error;
    // params: identifier -> value
    lua_newtable(L_);
    IParameterSet* ps = bridge->parameters();
    for (int i = 0; ps && i < ps->count(); ++i) {
        lua::pushValue(L_, ps->get(i)->value());
        lua_setfield(L_, -2, ps->get(i)->id());
    }
    setRawGlobal(L_, "params");
    auto setStream = [&](const char* name, IPriceStream* s) {
        if (s)
            lua::pushObject(L_, s, lua::kStream);
        else
            lua_pushnil(L_);
        setRawGlobal(L_, name);
    };
    setStream("bid", bridge->bid());
    setStream("ask", bridge->ask());
    setStream("source", bridge->source());
    lua_newtable(L_);
    for (const auto& o : bridge->outputs()) {
        lua::pushObject(L_, o.second, lua::kStream);
        lua_setfield(L_, -2, o.first.c_str());
    }
    setRawGlobal(L_, "outputs");
    // luaL_ref pops the function and keeps it in the registry; a missing or non-function value is
    // popped and leaves the reference at -1.
    if (rawGlobal(L_, "prepare") == LUA_TFUNCTION)
        prepareRef_ = luaL_ref(L_, LUA_REGISTRYINDEX);
    else
        lua_pop(L_, 1);
    if (rawGlobal(L_, "update") == LUA_TFUNCTION)
        updateRef_ = luaL_ref(L_, LUA_REGISTRYINDEX);
    else
        lua_pop(L_, 1);
    return true;
}

bool LuaRuntime::callPrepare(IError** error) {
    // With no prepare function, the call is simply successful.
    if (prepareRef_ < 0) return true;
    lua_rawgeti(L_, LUA_REGISTRYINDEX, handlerRef_);
    lua_rawgeti(L_, LUA_REGISTRYINDEX, prepareRef_);
    return protectedCall(0, error);
}

bool LuaRuntime::callUpdate(int period, IError** error) {
    if (updateRef_ < 0) return true;
    lua_rawgeti(L_, LUA_REGISTRYINDEX, handlerRef_);
    lua_rawgeti(L_, LUA_REGISTRYINDEX, updateRef_);
    // A negative period calls update with no argument.
    if (period >= 0) {
        lua_pushinteger(L_, period);
        return protectedCall(1, error);
    }
    return protectedCall(0, error);
}

bool LuaRuntime::callCallback(int ref, const char* types, const ParameterValue* values,
                              IError** error) {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, handlerRef_);
    lua_rawgeti(L_, LUA_REGISTRYINDEX, ref);
    int n = 0;
    // Pushes one value per character of types, so values must hold at least that many entries;
    // null types pushes none.
    for (const char* t = types ? types : ""; *t; ++t, ++n) lua::pushValue(L_, values[n]);
    return protectedCall(n, error);
}

void LuaRuntime::dropCallback(int ref) { luaL_unref(L_, LUA_REGISTRYINDEX, ref); }

}  // namespace orvane3
