/*
 * Converts between engine values and Lua. Host objects enter Lua as userdata boxes that each hold
 * one reference, and __gc drops that reference. ParameterValues map to Lua values and back, with
 * value maps and tables nesting recursively. toValue and toValueMap call each other and share
 * thread-local depth, flag and budget state. Each top-level toValueMap resets that state, and
 * conversionCut reads the flag.
 */
#include "script/lua/LuaSupport.h"

#include "script/ScriptRuntime.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace orvane3 {
namespace lua {

namespace {
struct Box {
    IObject* obj;
};

// Runs as __gc. Clearing the pointer lets testObject and checkObject tell a collected box from a
// live one.
int boxGc(lua_State* L) {
    Box* b = static_cast<Box*>(lua_touserdata(L, 1));
    if (b && b->obj) {
        b->obj->release();
        b->obj = nullptr;
    }
    return 0;
}
}  // namespace

// Pushes exactly one value: nil for a null object, otherwise a box whose metatable meta is created
// on first use. __gc is added only if that metatable lacks one, so a finalizer set elsewhere is
// kept.
void pushObject(lua_State* L, IObject* obj, const char* meta) {
    if (!obj) {
        lua_pushnil(L);
        return;
    }
    Box* b = static_cast<Box*>(lua_newuserdatauv(L, sizeof(Box), 0));
    b->obj = obj;
    obj->addRef();
    if (luaL_getmetatable(L, meta) == LUA_TNIL) {
        lua_pop(L, 1);
        luaL_newmetatable(L, meta);
    }
    if (lua_getfield(L, -1, "__gc") == LUA_TNIL) {
        lua_pop(L, 1);
        lua_pushcfunction(L, boxGc);
        lua_setfield(L, -2, "__gc");
    } else {
        lua_pop(L, 1);
    }
    lua_setmetatable(L, -2);
}

// Returns null both for a value of another type and for a released box.
IObject* testObject(lua_State* L, int idx, const char* meta) {
    Box* b = static_cast<Box*>(luaL_testudata(L, idx, meta));
    return b ? b->obj : nullptr;
}

// Unlike testObject, raises a Lua error for a wrong type or a released box, so it never returns
// null.
IObject* checkObject(lua_State* L, int idx, const char* meta) {
    Box* b = static_cast<Box*>(luaL_checkudata(L, idx, meta));
    if (!b->obj) luaL_argerror(L, idx, "released object");
    return b->obj;
}

// Unnamed map entries take integer keys from 1, counted apart from named ones. Entries x, unnamed,
// y, unnamed give t.x, t[1], t.y and t[2]. Colors go out as integers, dates as numbers and files
// as strings, and types not listed push nil.
void pushValue(lua_State* L, const ParameterValue& v) {
    switch (v.type()) {
        case PT_BOOL: lua_pushboolean(L, v.getBool()); break;
        case PT_INT:
        case PT_COLOR: lua_pushinteger(L, v.getInt()); break;
        case PT_DOUBLE:
        case PT_DATE: lua_pushnumber(L, v.getDouble()); break;
        case PT_STRING:
        case PT_FILE: lua_pushstring(L, v.getString()); break;
        case PT_OBJECT: {
            IValueMap* map = v.getObject() ? v.getObject()->as<IValueMap>() : nullptr;
            // Room for this level first: Lua does not check a push against the
            // stack. A nest the stack cannot hold at all ends in nil.
            if (!map || !lua_checkstack(L, 2)) {
                lua_pushnil(L);
                break;
            }
            lua_createtable(L, 0, map->count());
            lua_Integer seq = 1;
            for (int i = 0; i < map->count(); ++i) {
                pushValue(L, *map->value(i));
                const char* name = map->name(i);
                if (name && *name)
                    lua_setfield(L, -2, name);
                else
                    lua_rawseti(L, -2, seq++);
            }
            break;
        }
        default: lua_pushnil(L); break;
    }
}

ParameterValue toValue(lua_State* L, int idx) {
    ParameterValue v;
    switch (lua_type(L, idx)) {
        case LUA_TBOOLEAN: v.setBool(lua_toboolean(L, idx)); break;
        case LUA_TNUMBER:
            if (lua_isinteger(L, idx)) {
                lua_Integer i = lua_tointeger(L, idx);
                // Integers outside 32 bits become doubles, so 3000000000 arrives as 3000000000.0.
                // The lower bound is written as an int expression because 2147483648 does not fit
                // in int.
                if (i >= -2147483647 - 1 && i <= 2147483647)
                    v.setInt(static_cast<int>(i));
                else
                    v.setDouble(static_cast<double>(i));
            } else {
                v.setDouble(lua_tonumber(L, idx));
            }
            break;
        case LUA_TSTRING: v.setString(lua_tostring(L, idx)); break;
        case LUA_TTABLE: {
            ObjRef<IValueMap> map(toValueMap(L, idx));
            v.setObject(map.get());
            break;
        }
        default: break;
    }
    return v;
}

namespace {
// Nesting of the table being converted (a table that contains itself must
// end in an error, not in a stack overflow).
thread_local int gDepth = 0;
thread_local bool gCut = false;
thread_local int gLeft = 0;  // entries the conversion may still make
struct DepthGuard {
    DepthGuard() { ++gDepth; }
    ~DepthGuard() { --gDepth; }
};
}  // namespace

// Keys that are neither strings nor part of the sequence 1..rawlen are dropped. lua_rawget and
// lua_rawgeti skip metamethods. Only the outermost call resets the flag and the budget.
IValueMap* toValueMap(lua_State* L, int idx) {
    idx = lua_absindex(L, idx);
    if (gDepth == 0) {
        gCut = false;
        gLeft = kMaxConvertedEntries;
    }
    // Returns an empty map with the flag set before the guard is taken, so the depth stays
    // unchanged.
    if (gDepth >= kMaxConvertedDepth || !lua_checkstack(L, 8)) {
        gCut = true;
        return ValueMap::create();
    }
    DepthGuard guard;
    ObjRef<IValueMap> owner(ValueMap::create());
    IValueMap* map = owner.get();
    std::vector<std::string> names;
    lua_pushnil(L);
    while (lua_next(L, idx)) {
        // Only keys that are already strings are read. lua_tostring on a number key would turn it
        // into a string in place and break lua_next.
        if (lua_type(L, -2) == LUA_TSTRING) names.emplace_back(lua_tostring(L, -2));
        lua_pop(L, 1);
    }
    // Sorted, so the same table always makes the same map.
    std::sort(names.begin(), names.end());
    // Tables shared by several entries are converted once per entry: the
    // budget keeps a few self-references from multiplying without end.
    for (const std::string& n : names) {
        // The budget spans all levels. With N entries allowed, the first N are kept, and then the
        // partial map is returned with the flag set.
        if (--gLeft < 0) {
            gCut = true;
            return owner.detach();
        }
        lua_pushstring(L, n.c_str());
        lua_rawget(L, idx);
        map->setValue(n.c_str(), toValue(L, -1));
        lua_pop(L, 1);
    }
    lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, idx));
    for (lua_Integer i = 1; i <= n; ++i) {
        if (--gLeft < 0) {
            gCut = true;
            return owner.detach();
        }
        lua_rawgeti(L, idx, i);
        map->addValue(toValue(L, -1));
        lua_pop(L, 1);
    }
    return owner.detach();
}

// True when the latest top-level toValueMap on this thread hit the depth, stack or entry limit.
bool conversionCut() { return gCut; }

}  // namespace lua
}  // namespace orvane3
