// What a Lua script gets of the system: os and io reduced to operations that
// go through the permission policy, the file accessor and the OSProvider;
// require of Lua files through the accessor; print as a trace.

#include "script/ScriptBridge.h"
#include "script/lua/LuaRuntime.h"
#include "script/lua/LuaSupport.h"

#include "orvane3/OSProvider.h"

#include <cstring>
#include <string>

namespace orvane3 {
namespace lua {
namespace {

// Without a permissions object, every kind is allowed except loading a native library; a null
// resource is checked as "".
bool permitted(lua_State* L, int kind, const char* resource) {
    LuaRuntime* rt = runtimeOf(L);
    IPermissions* p = rt ? rt->context().permissions : nullptr;
    if (!p) return kind != PERM_NATIVE_LIBRARY;
    return p->checkPermission(kind, resource ? resource : "");
}

// The path a script gives, resolved against the script's own file by the
// accessor (which keeps it inside its folders). False: refused.
bool resolve(lua_State* L, const char* path, char* out, size_t len) {
    LuaRuntime* rt = runtimeOf(L);
    IFileAccessor* a = rt ? rt->context().accessor : nullptr;
    if (!a) return false;
    return a->resolvePath(rt->context().scriptPath.c_str(), path, out, len);
}

// Returns nil and a message, the usual Lua failure pair.
int denied(lua_State* L, const char* what) {
    lua_pushnil(L);
    lua_pushfstring(L, "permission_denied: %s", what);
    return 2;
}

int osExecute(lua_State* L) {
    const char* cmd = luaL_optstring(L, 1, nullptr);
    // A call with no command returns false and runs nothing.
    if (!cmd) {  // "is a shell available": not for scripts
        lua_pushboolean(L, 0);
        return 1;
    }
    if (!permitted(L, PERM_PROCESS_EXECUTE, cmd)) return denied(L, "execute");
    int rc = OSProvider::getInst()->execute(cmd);
    // Returns a success flag, "exit" and the raw code.
    lua_pushboolean(L, rc == 0);
    lua_pushstring(L, "exit");
    lua_pushinteger(L, rc);
    return 3;
}

int osExit(lua_State* L) {
    // true maps to 0 and false to 1; otherwise an integer is used, defaulting to 0. The argument
    // is checked before permission.
    int status = lua_isboolean(L, 1) ? (lua_toboolean(L, 1) ? 0 : 1) : (int)luaL_optinteger(L, 1, 0);
    if (!permitted(L, PERM_PROCESS_EXIT, "")) return denied(L, "exit");
    OSProvider::getInst()->exit(status);
    return 0;
}

int osGetenv(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    // A refusal yields only nil, with no message, just as an unset variable does.
    if (!permitted(L, PERM_ENVIRONMENT, name)) {
        lua_pushnil(L);
        return 1;
    }
    bool found;
    {
        std::string v = OSProvider::getInst()->getenv(name);
        // An empty value counts as unset and gives nil.
        found = !v.empty();
        if (found) lua_pushstring(L, v.c_str());
    }
    if (!found) lua_pushnil(L);
    return 1;
}

// rc 0 gives true; otherwise nil, "path: message" and the code.
int osResult(lua_State* L, int rc, const char* path) {
    if (rc == 0) {
        lua_pushboolean(L, 1);
        return 1;
    }
    lua_pushnil(L);
    {
        std::string e = OSProvider::getInst()->get_error(rc);
        lua_pushfstring(L, "%s: %s", path, e.c_str());
    }
    lua_pushinteger(L, rc);
    return 3;
}

int osRemove(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    char full[4096];
    // The permission check uses the resolved path, while the message shows the path the script
    // gave.
    if (!resolve(L, path, full, sizeof full)) return denied(L, path);
    if (!permitted(L, PERM_FILE_DELETE, full)) return denied(L, path);
    return osResult(L, OSProvider::getInst()->remove(full), path);
}

int osRename(lua_State* L) {
    const char* from = luaL_checkstring(L, 1);
    const char* to = luaL_checkstring(L, 2);
    char a[4096], b[4096];
    if (!resolve(L, from, a, sizeof a) || !resolve(L, to, b, sizeof b)) return denied(L, from);
    // Renaming needs delete permission on the source and write permission on the target, each on
    // its resolved path.
    if (!permitted(L, PERM_FILE_DELETE, a) || !permitted(L, PERM_FILE_WRITE, b)) return denied(L, from);
    return osResult(L, OSProvider::getInst()->rename(a, b), from);
}

// --- files ---

IFile* checkFile(lua_State* L) { return checkObject(L, 1, kFile)->as<IFile>(); }

int fileRead(lua_State* L) {
    IFile* f = checkFile(L);
    const char* fmt = luaL_optstring(L, 2, "l");
    // Accepts the older "*l" form as well as "l".
    if (*fmt == '*') ++fmt;
    if (lua_type(L, 2) == LUA_TNUMBER) {
        lua_Integer n = lua_tointeger(L, 2);
        // The count must be between 0 and 16777216; a count of 0 yields "" when the read succeeds.
        luaL_argcheck(L, n >= 0 && n <= (1 << 24), 2, "count out of range");
        bool got;
        {
            std::string buf(static_cast<size_t>(n), '\0');
            size_t done = 0;
            got = f->read(&buf[0], buf.size(), done, nullptr) && (done > 0 || n == 0);
            if (got) lua_pushlstring(L, buf.data(), done);
        }
        if (!got) lua_pushnil(L);
        return 1;
    }
    bool got = false;
    switch (*fmt) {
        case 'l':
        case 'L': {
            std::string line;
            got = f->readLine(line, nullptr);
            if (got) {
                if (*fmt == 'L') line += '\n';
                lua_pushlstring(L, line.data(), line.size());
            }
            break;
        }
        case 'a': {
            std::string all;
            char buf[4096];
            size_t done = 0;
            while (f->read(buf, sizeof buf, done, nullptr) && done > 0) all.append(buf, done);
            lua_pushlstring(L, all.data(), all.size());
            got = true;
            break;
        }
        case 'n': {
            double d = 0;
            got = f->readDouble(d, nullptr);
            if (got) lua_pushnumber(L, d);
            break;
        }
        default: return luaL_argerror(L, 2, "invalid format");
    }
    if (!got) lua_pushnil(L);
    return 1;
}

int fileWrite(lua_State* L) {
    IFile* f = checkFile(L);
    int n = lua_gettop(L);
    for (int i = 2; i <= n; ++i) {
        size_t len = 0;
        const char* s = luaL_checklstring(L, i, &len);
        if (!f->write(s, len, nullptr)) {
            lua_pushnil(L);
            lua_pushstring(L, "write_failed");
            return 2;
        }
    }
    // Returns the file itself, so writes can be chained.
    lua_settop(L, 1);
    return 1;
}

int fileSeek(lua_State* L) {
    IFile* f = checkFile(L);
    static const char* const modes[] = {"set", "cur", "end", nullptr};
    // The option index 0, 1 or 2 (set, cur, end) is passed as origin, with "cur" and offset 0 as
    // defaults; the result is the new position.
    int origin = luaL_checkoption(L, 2, "cur", modes);
    lua_Integer off = luaL_optinteger(L, 3, 0);
    if (!f->seek(off, origin, nullptr)) {
        lua_pushnil(L);
        lua_pushstring(L, "seek_failed");
        return 2;
    }
    lua_pushinteger(L, f->position());
    return 1;
}

int fileFlush(lua_State* L) {
    lua_pushboolean(L, checkFile(L)->flush(nullptr));
    return 1;
}

// Releases the file now rather than at garbage collection.
int fileClose(lua_State* L) {
    // Raises an argument error unless argument 1 is a live file object.
    checkFile(L);
    // Further use of the closed file is an error ("released object").
    IObject** box = static_cast<IObject**>(lua_touserdata(L, 1));
    if (box && *box) {
        (*box)->release();
        *box = nullptr;
    }
    lua_pushboolean(L, 1);
    return 1;
}

int linesIterator(lua_State* L) {
    IFile* f = static_cast<IFile*>(testObject(L, lua_upvalueindex(1), kFile));
    // When testObject finds no file, the iterator returns nothing, which a for loop treats as nil
    // and ends.
    if (!f) return 0;
    bool got;
    {
        std::string line;
        got = f->readLine(line, nullptr);
        if (got) lua_pushlstring(L, line.data(), line.size());
    }
    if (!got) lua_pushnil(L);
    return 1;
}

int fileLines(lua_State* L) {
    checkFile(L);
    lua_pushvalue(L, 1);
    // The closure keeps the file userdata as its upvalue.
    lua_pushcclosure(L, linesIterator, 1);
    return 1;
}

int ioOpen(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    const char* mode = luaL_optstring(L, 2, "r");
    int open, access;
    switch (mode[0]) {
        // Example: "a+" gives OPEN_APPEND with ACCESS_READ_WRITE; any mode not starting with r, w
        // or a is an argument error.
        case 'r': open = OPEN_EXISTING; access = std::strchr(mode, '+') ? ACCESS_READ_WRITE : ACCESS_READ; break;
        case 'w': open = OPEN_CREATE; access = std::strchr(mode, '+') ? ACCESS_READ_WRITE : ACCESS_WRITE; break;
        case 'a': open = OPEN_APPEND; access = std::strchr(mode, '+') ? ACCESS_READ_WRITE : ACCESS_WRITE; break;
        default: return luaL_argerror(L, 2, "invalid mode");
    }
    char full[4096];
    if (!resolve(L, path, full, sizeof full)) return denied(L, path);
    // Read-only access needs read permission; every other mode needs write permission.
    if (!permitted(L, access == ACCESS_READ ? PERM_FILE_READ : PERM_FILE_WRITE, full))
        return denied(L, path);
    LuaRuntime* rt = runtimeOf(L);
    IError* error = nullptr;
    // resolve succeeded only if both rt and the accessor exist, so neither is null here.
    IFile* f = rt->context().accessor->open(full, open, access, DATA_TEXT, &error);
    if (!f) {
        char msg[512];
        // The message is cut to fit 512 bytes.
        std::snprintf(msg, sizeof msg, "%s: %s", path, error ? error->message(0) : "cannot open");
        if (error) error->release();
        lua_pushnil(L);
        lua_pushstring(L, msg);
        return 2;
    }
    if (error) error->release();
    pushObject(L, f, kFile);
    // pushObject adds its own reference, so the one from open is dropped.
    f->release();
    return 1;
}

// require("a.b"): the Lua file a/b.lua next to the script (through the
// accessor), run once; C modules do not exist for scripts.
int safeRequire(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    lua_getfield(L, LUA_REGISTRYINDEX, "orvane3.loaded");
    lua_getfield(L, -1, name);
    if (!lua_isnil(L, -1)) return 1;
    lua_pop(L, 1);
    char rel[1024];
    size_t n = std::strlen(name);
    // The name plus ".lua" and the terminator must fit in 1024 bytes.
    if (n == 0 || n + 5 > sizeof rel) return luaL_error(L, "module '%s' not found", name);
    // Example: "a.b" becomes "a/b.lua".
    for (size_t i = 0; i < n; ++i) rel[i] = name[i] == '.' ? '/' : name[i];
    std::strcpy(rel + n, ".lua");
    char full[4096];
    // A refusal gives the same "not found" error as a missing file.
    if (!resolve(L, rel, full, sizeof full) || !permitted(L, PERM_FILE_READ, full))
        return luaL_error(L, "module '%s' not found", name);
    LuaRuntime* rt = runtimeOf(L);
    IError* error = nullptr;
    IFile* f = rt->context().accessor->open(full, OPEN_EXISTING, ACCESS_READ, DATA_TEXT, &error);
    if (error) error->release();
    if (!f) return luaL_error(L, "module '%s' not found", name);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    char buf[4096];
    size_t done = 0;
    while (f->read(buf, sizeof buf, done, nullptr) && done > 0) luaL_addlstring(&b, buf, done);
    f->release();
    luaL_pushresult(&b);
    size_t len = 0;
    const char* text = lua_tolstring(L, -1, &len);
    lua_pushfstring(L, "@%s", full);
    if (luaL_loadbufferx(L, text, len, lua_tostring(L, -1), "t") != LUA_OK) return lua_error(L);
    lua_pushstring(L, name);
    // The module runs with its name as the only argument, and one result is kept.
    lua_call(L, 1, 1);
    // A nil result is cached as true, so a second require does not run the file again.
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushboolean(L, 1);
    }
    lua_pushvalue(L, -1);
    lua_setfield(L, 2, name);  // the loaded table
    return 1;
}

int safePrint(lua_State* L) {
    LuaRuntime* rt = runtimeOf(L);
    int n = lua_gettop(L);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    for (int i = 1; i <= n; ++i) {
        if (i > 1) luaL_addchar(&b, '\t');
        luaL_tolstring(L, i, nullptr);
        luaL_addvalue(&b);
    }
    luaL_pushresult(&b);
    // Without a bridge, the joined text is built and then discarded.
    if (rt && rt->bridge()) {
        std::string text = lua_tostring(L, -1);
        rt->bridge()->trace(text);
    }
    return 0;
}

}  // namespace

void openSystem(lua_State* L) {
    // os was opened as a global by openSandbox; the os functions not listed here stay as the
    // standard library defines them.
    lua_getglobal(L, "os");
    for (const char* gone : {"tmpname", "setlocale"}) {
        lua_pushnil(L);
        lua_setfield(L, -2, gone);
    }
    static const luaL_Reg osFunctions[] = {
        {"execute", osExecute}, {"exit", osExit},     {"getenv", osGetenv},
        {"remove", osRemove},   {"rename", osRename}, {nullptr, nullptr},
    };
    luaL_setfuncs(L, osFunctions, 0);
    lua_pop(L, 1);

    static const luaL_Reg fileMethods[] = {
        {"read", fileRead},   {"write", fileWrite}, {"seek", fileSeek}, {"flush", fileFlush},
        {"close", fileClose}, {"lines", fileLines}, {nullptr, nullptr},
    };
    luaL_newmetatable(L, kFile);
    lua_newtable(L);
    luaL_setfuncs(L, fileMethods, 0);
    lua_setfield(L, -2, "__index");
    lua_pushstring(L, kFile);
    // Makes getmetatable on a file return the name and blocks setmetatable.
    lua_setfield(L, -2, "__metatable");
    lua_pop(L, 1);

    lua_newtable(L);
    // io is replaced by a table that holds only open.
    lua_pushcfunction(L, ioOpen);
    lua_setfield(L, -2, "open");
    lua_setglobal(L, "io");

    lua_newtable(L);
    // A fresh module cache for safeRequire, kept in the registry, out of scripts' reach.
    lua_setfield(L, LUA_REGISTRYINDEX, "orvane3.loaded");
    lua_pushcfunction(L, safeRequire);
    lua_setglobal(L, "require");
    lua_pushcfunction(L, safePrint);
    lua_setglobal(L, "print");
}

}  // namespace lua
}  // namespace orvane3
