#pragma once
// Helpers shared by the Lua binding's files.

#include "orvane3/Object.h"
#include "orvane3/Values.h"

#include <lua.hpp>

namespace orvane3 {

class LuaRuntime;

namespace lua {

// The runtime of a state (kept in the registry).
LuaRuntime* runtimeOf(lua_State* L);
void setRuntime(lua_State* L, LuaRuntime* rt);

// Engine objects as userdata: a box holding one reference, released by __gc.
// `meta` names the metatable (and so the kind of object).
void pushObject(lua_State* L, IObject* obj, const char* meta);  // adds a reference
IObject* checkObject(lua_State* L, int idx, const char* meta);
IObject* testObject(lua_State* L, int idx, const char* meta);

void pushValue(lua_State* L, const ParameterValue& v);
// The Lua value at idx as an engine value; a table becomes a value map.
ParameterValue toValue(lua_State* L, int idx);
// A table as a value map: string keys (sorted) as named entries, then the
// sequence 1..n as unnamed entries. New reference.
// Raises no Lua error: a table nested deeper than kMaxConvertedDepth levels
// (or containing itself), and entries beyond kMaxConvertedEntries in all,
// are cut off, and conversionCut() answers true afterwards.
IValueMap* toValueMap(lua_State* L, int idx);
bool conversionCut();
// Lua errors unwind with longjmp: the binding's C functions check their
// arguments before they make C++ objects and raise errors only after those
// are gone.

// Registers the stream, table, row, indicator and file metatables and the
// global `host` table.
void openHost(lua_State* L);
// io.open through the accessor, os through the OSProvider, require of .lua
// files through the accessor.
void openSystem(lua_State* L);

extern const char* const kStream;
extern const char* const kTable;
extern const char* const kRow;
extern const char* const kIndicator;
extern const char* const kFile;

}  // namespace lua
}  // namespace orvane3
