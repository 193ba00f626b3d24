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
            if (!map) {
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

// One conversion: the entries it may still make, whether it cut something.
struct Walk {
    int left = kMaxConvertedEntries;
    bool cut = false;
};

IValueMap* toValueMapAt(duk_context* ctx, duk_idx_t idx, int depth, Walk& walk);

// `depth` is the nesting of the object being read. It travels as an argument
// (and `walk` lives in the caller's frame): a getter that throws unwinds past
// these frames, and state kept outside them would stay behind.
ParameterValue toValueAt(duk_context* ctx, duk_idx_t idx, int depth, Walk& walk) {
    ParameterValue v;
    if (duk_is_boolean(ctx, idx)) {
        v.setBool(duk_get_boolean(ctx, idx));
    } else if (duk_is_number(ctx, idx)) {
        double d = duk_get_number(ctx, idx);
        if (d == std::floor(d) && std::fabs(d) <= 2147483647.0)
            v.setInt(static_cast<int>(d));
        else
            v.setDouble(d);
    } else if (duk_is_string(ctx, idx)) {
        v.setString(duk_get_string(ctx, idx));
    } else if (duk_is_object(ctx, idx) && !duk_is_function(ctx, idx)) {
        ObjRef<IValueMap> map(toValueMapAt(ctx, idx, depth + 1, walk));
        v.setObject(map.get());
    }
    return v;
}

IValueMap* toValueMapAt(duk_context* ctx, duk_idx_t idx, int depth, Walk& walk) {
    idx = duk_normalize_index(ctx, idx);
    IValueMap* map = ValueMap::create();
    if (depth >= kMaxConvertedDepth || !duk_check_stack(ctx, 8)) {  // a cycle or a deep nest
        walk.cut = true;
        return map;
    }
    std::vector<std::string> names;
    std::vector<unsigned long> indexes;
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
    for (const std::string& n : names) {
        if (--walk.left < 0) {
            walk.cut = true;
            return map;
        }
        duk_get_prop_lstring(ctx, idx, n.data(), n.size());
        map->setValue(n.c_str(), toValueAt(ctx, -1, depth, walk));
        duk_pop(ctx);
    }
    for (unsigned long i : indexes) {
        if (--walk.left < 0) {
            walk.cut = true;
            return map;
        }
        duk_get_prop_index(ctx, idx, static_cast<duk_uarridx_t>(i));
        map->addValue(toValueAt(ctx, -1, depth, walk));
        duk_pop(ctx);
    }
    return map;
}

}  // namespace

ParameterValue toValue(duk_context* ctx, duk_idx_t idx) {
    Walk walk;
    return toValueAt(ctx, idx, 0, walk);
}

IValueMap* toValueMap(duk_context* ctx, duk_idx_t idx, bool* cut) {
    Walk walk;
    IValueMap* map = toValueMapAt(ctx, idx, 0, walk);
    if (cut) *cut = walk.cut;
    return map;
}

}  // namespace js
}  // namespace orvane3
