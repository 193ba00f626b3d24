#include "script/ScriptRuntime.h"

#include "core/TextUtil.h"
#include "script/js/JsRuntime.h"
#include "script/lua/LuaRuntime.h"

#include <set>

namespace orvane3 {

std::unique_ptr<ScriptRuntime> createRuntime(int language, const RuntimeContext& context) {
    if (language == LANGUAGE_LUA) return std::make_unique<LuaRuntime>(context);
    if (language == LANGUAGE_JAVASCRIPT) return std::make_unique<JsRuntime>(context);
    return nullptr;
}

int parameterTypeByName(const std::string& name, int& flags) {
    static const struct {
        const char* name;
        int type;
        int flags;
    } kTypes[] = {
        {"bool", PT_BOOL, PF_NONE},       {"int", PT_INT, PF_NONE},
        {"double", PT_DOUBLE, PF_NONE},   {"string", PT_STRING, PF_NONE},
        {"color", PT_COLOR, PF_NONE},     {"date", PT_DATE, PF_NONE},
        {"file", PT_FILE, PF_NONE},       {"indicator", PT_STRING, PF_INDICATOR},
    };
    for (const auto& t : kTypes) {
        if (text::iequals(name, t.name)) {
            flags = t.flags;
            return t.type;
        }
    }
    return PT_NONE;
}

bool checkDeclaration(ScriptDecl& decl, std::string& why) {
    if (decl.id.empty()) {
        why = "declaration without id";
        return false;
    }
    decl.id = text::upper(decl.id);
    if (decl.name.empty()) decl.name = decl.id;
    std::set<std::string> seen;
    for (ParameterDecl& p : decl.params) {
        if (p.id.empty()) {
            why = "parameter without id";
            return false;
        }
        if (!seen.insert(text::upper(p.id)).second) {
            why = "parameter " + p.id + " declared twice";
            return false;
        }
        if (p.name.empty()) p.name = p.id;
        if (p.type == PT_NONE) {
            why = "parameter " + p.id + ": unknown type";
            return false;
        }
        if (p.defaultValue.type() != p.type) {
            why = "parameter " + p.id + ": default does not fit the type";
            return false;
        }
        if (p.minimum <= p.maximum) {
            double d = p.defaultValue.getDouble();
            if ((p.type == PT_INT || p.type == PT_DOUBLE) && !(d >= p.minimum && d <= p.maximum)) {
                why = "parameter " + p.id + ": default out of range";
                return false;
            }
        }
        if (!p.alternatives.empty()) {
            p.flags = p.flags == PF_INDICATOR ? PF_INDICATOR : PF_ALTERNATIVES;
            bool found = false;
            for (const ParameterValue& a : p.alternatives) {
                if (a.type() != p.type) {
                    why = "parameter " + p.id + ": alternative does not fit the type";
                    return false;
                }
                found = found || a == p.defaultValue;
            }
            if (!found) {
                why = "parameter " + p.id + ": default not among the alternatives";
                return false;
            }
        }
    }
    if (decl.objectType == OBJECT_INDICATOR && decl.outputs.empty()) decl.outputs.push_back(decl.id);
    return true;
}

}  // namespace orvane3
