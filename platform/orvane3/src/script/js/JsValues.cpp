#include "script/js/JsSupport.h"

#include "script/ScriptRuntime.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace orvane3 {
namespace js {
namespace {

duk_ret_t finalizer(duk_context* ctx) {
    if (duk_get_prop_string(ctx, 0, DUK_HIDDEN_SYMBOL("p"))) {
        auto* obj = static_cast<IObject*>(duk_get_pointer(ctx, -1));
        if (obj) {
            obj->release();
            duk_push_pointer(ctx, nullptr);
            duk_put_prop_string(ctx, 0, DUK_HIDDEN_SYMBOL("p"));
        }
    }
    return 0;
}

// A canonical array index ("0", "12"; not "01" or "-1").
bool arrayIndex(const char* key, unsigned long& out) {
    if (!*key || (key[0] == '0' && key[1])) return false;
    char* end = nullptr;
    out = std::strtoul(key, &end, 10);
    return *end == '\0' && key[0] >= '0' && key[0] <= '9' && out < 4294967295UL;
}

}  // namespace

void pushObject(duk_context* ctx, IObject* obj, const char* proto) {
    if (!obj) {
        duk_push_null(ctx);
        return;
    }
    duk_push_object(ctx);
    duk_push_pointer(ctx, obj);
    duk_put_prop_string(ctx, -2, DUK_HIDDEN_SYMBOL("p"));
    obj->addRef();
    duk_push_c_function(ctx, finalizer, 1);
    duk_set_finalizer(ctx, -2);
    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, proto);
    duk_remove(ctx, -2);
    duk_set_prototype(ctx, -2);
}

void pushValue(duk_context* ctx, const ParameterValue& v) {
    switch (v.type()) {
        case PT_BOOL: duk_push_boolean(ctx, v.getBool()); break;
        case PT_INT:
        case PT_COLOR: duk_push_int(ctx, v.getInt()); break;
        case PT_DOUBLE:
        case PT_DATE: duk_push_number(ctx, v.getDouble()); break;
        case PT_STRING:
        case PT_FILE: duk_push_string(ctx, v.getString()); break;
        case PT_OBJECT: {
            IValueMap* map = v.getObject() ? v.getObject()->as<IValueMap>() : nullptr;
            // Room for this level first: pushing past the reserved stack
            // throws, and callers hold C++ objects. A nest the stack cannot
            // hold at all ends in null.
            if (!map || !duk_check_stack(ctx, 2)) {
                duk_push_null(ctx);
                break;
            }
            duk_push_object(ctx);
            duk_uarridx_t seq = 0;
            for (int i = 0; i < map->count(); ++i) {
                pushValue(ctx, *map->value(i));
                const char* name = map->name(i);
                if (name && *name)
                    duk_put_prop_string(ctx, -2, name);
                else
                    duk_put_prop_index(ctx, -2, seq++);
            }
            break;
        }
        default: duk_push_null(ctx); break;
    }
}

namespace {

// One conversion. A getter of the script may throw in the middle of it, and
// Duktape's throw skips every C++ frame up to the protected call: so what the
// conversion makes lives here, owned by the frame that made the protected
// call, and the converting frames hold nothing that needs destroying.
struct Walk {
    int left = kMaxConvertedEntries;
    bool cut = false;
    // Every map made so far; the root is the first.
    std::vector<ObjRef<IValueMap>> maps;
    // Keys of the object being read at each nesting level.
    std::vector<std::vector<std::string>> names;
    std::vector<std::vector<unsigned long>> indexes;
    ParameterValue value;  // the result of toValue
    Walk() : names(kMaxConvertedDepth + 1), indexes(kMaxConvertedDepth + 1) {}
};

IValueMap* toValueMapAt(duk_context* ctx, duk_idx_t idx, int depth, Walk& walk);

// Stores the value at idx into `out`; `depth` is the nesting of the object
// being read. `out` may be walk.value itself: a nested object is read (which
// reuses walk.value) before `out` is written.
void storeValueAt(duk_context* ctx, duk_idx_t idx, int depth, Walk& walk, ParameterValue& out) {
    if (duk_is_boolean(ctx, idx)) {
        out.setBool(duk_get_boolean(ctx, idx));
    } else if (duk_is_number(ctx, idx)) {
        double d = duk_get_number(ctx, idx);
        if (d == std::floor(d) && std::fabs(d) <= 2147483647.0)
            out.setInt(static_cast<int>(d));
        else
            out.setDouble(d);
    } else if (duk_is_string(ctx, idx)) {
        out.setString(duk_get_string(ctx, idx));
    } else if (duk_is_object(ctx, idx) && !duk_is_function(ctx, idx)) {
        out.setObject(toValueMapAt(ctx, idx, depth + 1, walk));
    } else {
        out.setNull();
    }
}

IValueMap* toValueMapAt(duk_context* ctx, duk_idx_t idx, int depth, Walk& walk) {
    idx = duk_normalize_index(ctx, idx);
    walk.maps.emplace_back(ValueMap::create());
    IValueMap* map = walk.maps.back().get();
    if (depth >= kMaxConvertedDepth || !duk_check_stack(ctx, 8)) {  // a cycle or a deep nest
        walk.cut = true;
        return map;
    }
    std::vector<std::string>& names = walk.names[depth];
    std::vector<unsigned long>& indexes = walk.indexes[depth];
    names.clear();
    indexes.clear();
    duk_enum(ctx, idx, DUK_ENUM_OWN_PROPERTIES_ONLY);
    while (duk_next(ctx, -1, 0)) {
        const char* key = duk_get_string(ctx, -1);
        unsigned long i = 0;
        if (key && arrayIndex(key, i))
            indexes.push_back(i);
        else if (key)
            names.emplace_back(key);
        duk_pop(ctx);
    }
    duk_pop(ctx);
    std::sort(names.begin(), names.end());
    std::sort(indexes.begin(), indexes.end());
    // Objects shared by several entries are converted once per entry: the
    // budget keeps a few self-references from multiplying without end.
    // The entry's value is read into the walk and stored in the map only once
    // it is complete (the map takes its own copy).
    for (size_t k = 0; k < names.size(); ++k) {
        if (--walk.left < 0) {
            walk.cut = true;
            return map;
        }
        duk_get_prop_lstring(ctx, idx, names[k].data(), names[k].size());
        walk.value.setNull();
        storeValueAt(ctx, -1, depth, walk, walk.value);
        map->setValue(names[k].c_str(), walk.value);
        duk_pop(ctx);
    }
    for (size_t k = 0; k < indexes.size(); ++k) {
        if (--walk.left < 0) {
            walk.cut = true;
            return map;
        }
        duk_get_prop_index(ctx, idx, static_cast<duk_uarridx_t>(indexes[k]));
        walk.value.setNull();
        storeValueAt(ctx, -1, depth, walk, walk.value);
        map->addValue(walk.value);
        duk_pop(ctx);
    }
    return map;
}

// Both run inside duk_safe_call with the value to convert as the one argument.
duk_ret_t convertValue(duk_context* ctx, void* udata) {
    Walk& walk = *static_cast<Walk*>(udata);
    walk.value.setNull();
    storeValueAt(ctx, -1, 0, walk, walk.value);
    return 0;
}

duk_ret_t convertMap(duk_context* ctx, void* udata) {
    toValueMapAt(ctx, -1, 0, *static_cast<Walk*>(udata));
    return 0;
}

// Runs `fn` protected; on a throw leaves the thrown value on top and answers false.
bool protectedConvert(duk_context* ctx, duk_idx_t idx, duk_safe_call_function fn, Walk& walk) {
    duk_dup(ctx, idx);
    if (duk_safe_call(ctx, fn, &walk, 1, 1) != DUK_EXEC_SUCCESS) return false;
    duk_pop(ctx);
    return true;
}

}  // namespace

bool toValue(duk_context* ctx, duk_idx_t idx, ParameterValue& out) {
    Walk walk;
    if (!protectedConvert(ctx, idx, convertValue, walk)) return false;
    out = walk.value;
    return true;
}

IValueMap* toValueMap(duk_context* ctx, duk_idx_t idx, bool* cut) {
    Walk walk;
    if (!protectedConvert(ctx, idx, convertMap, walk)) return nullptr;
    if (cut) *cut = walk.cut;
    return walk.maps.empty() ? ValueMap::create() : ObjRef<IValueMap>(walk.maps.front()).detach();
}

}  // namespace js
}  // namespace orvane3
