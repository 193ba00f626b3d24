/*
 * Holds the language-neutral half of script declarations and errors: a runtime factory chosen by
 * language, the lookup of parameter type names, and the reading and checking of a declaration that
 * a binding has already converted to a value map. declarationFromMap drives the path.
 * readDeclaration takes the id, name and description and passes each parameter table to
 * readParameter, which coerces defaults and alternatives through fitValue. It then collects the
 * output names and ends in checkDeclaration, which normalises the result and applies its rules.
 * Each failure travels as a reason string until declarationFromMap turns it into a stage-3 syntax
 * error that names the script file.
 */
#include "script/ScriptRuntime.h"

#include "core/TextUtil.h"
#include "script/js/JsRuntime.h"
#include "script/lua/LuaRuntime.h"

#include <cmath>
#include <set>

namespace orvane3 {

// Answers null for any language other than Lua or JavaScript, so callers must check the pointer
// before using it.
std::unique_ptr<ScriptRuntime> createRuntime(int language, const RuntimeContext& context) {
    if (language == LANGUAGE_LUA) return std::make_unique<LuaRuntime>(context);
    if (language == LANGUAGE_JAVASCRIPT) return std::make_unique<JsRuntime>(context);
    return nullptr;
}

// The lookup ignores case, so "Int" and "INT" both give PT_INT, and "indicator" gives a string
// parameter marked PF_INDICATOR. flags is written only on a match; on PT_NONE it keeps whatever
// the caller had.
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

// Normalises in place while it checks: the declaration id is upper-cased, empty names fall back to
// ids, and alternative flags are set. The first broken rule sets why and returns false, which can
// leave the declaration partly normalised.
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
        // Duplicates are found on the upper-cased id, so "period" and "Period" collide, while p.id
        // itself keeps its own spelling.
        if (!seen.insert(text::upper(p.id)).second) {
            why = "parameter " + p.id + " declared twice";
            return false;
        }
        if (p.name.empty()) p.name = p.id;
        if (p.type == PT_NONE) {
            why = "parameter " + p.id + ": unknown type";
            return false;
        }
        // The default must already carry the parameter's exact type; readParameter coerces it with
        // fitValue before this runs.
        if (p.defaultValue.type() != p.type) {
            why = "parameter " + p.id + ": default does not fit the type";
            return false;
        }
        // A range is checked only when minimum <= maximum, so a pair with minimum above maximum
        // turns the check off. Only int and double defaults are held to it: with min 1 and max
        // 100, a default of 0 fails, while 1 and 100 pass.
        if (p.minimum <= p.maximum) {
            double d = p.defaultValue.getDouble();
            if ((p.type == PT_INT || p.type == PT_DOUBLE) && !(d >= p.minimum && d <= p.maximum)) {
                why = "parameter " + p.id + ": default out of range";
                return false;
            }
        }
        if (!p.alternatives.empty()) {
            // An indicator parameter keeps PF_INDICATOR even when it has alternatives; any other
            // flag becomes PF_ALTERNATIVES.
            p.flags = p.flags == PF_INDICATOR ? PF_INDICATOR : PF_ALTERNATIVES;
            bool found = false;
            for (const ParameterValue& a : p.alternatives) {
                if (a.type() != p.type) {
                    why = "parameter " + p.id + ": alternative does not fit the type";
                    return false;
                }
                // The default counts as listed if any alternative equals it, but every alternative
                // is still type-checked first.
                found = found || a == p.defaultValue;
            }
            if (!found) {
                why = "parameter " + p.id + ": default not among the alternatives";
                return false;
            }
        }
    }
    // An indicator with no declared outputs gets one output, named after its upper-cased id.
    if (decl.objectType == OBJECT_INDICATOR && decl.outputs.empty()) decl.outputs.push_back(decl.id);
    return true;
}

namespace {

// A declared value as the parameter type wants it; false when it does not fit
// (an int must be a whole number within 32 bits).
bool fitValue(int type, const ParameterValue& raw, ParameterValue& out) {
    // Ints and doubles both count as numbers, so a whole double may fill an int and an int may
    // fill a double or a date.
    bool number = raw.type() == PT_INT || raw.type() == PT_DOUBLE;
    switch (type) {
        case PT_BOOL:
            if (raw.type() != PT_BOOL) return false;
            out.setBool(raw.getBool());
            return true;
        case PT_INT:
        case PT_COLOR: {
            double n = raw.getDouble();
            // Examples: 3.0 becomes 3; 3.5 fails because it is not whole; 2147483648 fails, and so
            // does -2147483648, because the bound is applied to the absolute value.
            if (!number || n != std::floor(n) || std::fabs(n) > 2147483647.0) return false;
            if (type == PT_INT)
                out.setInt(static_cast<int>(n));
            else
                out.setColor(static_cast<int>(n));
            return true;
        }
        case PT_DOUBLE:
        case PT_DATE:
            if (!number) return false;
            if (type == PT_DOUBLE)
                out.setDouble(raw.getDouble());
            else
                out.setDate(raw.getDouble());
            return true;
        case PT_STRING:
        case PT_FILE:
            if (raw.type() != PT_STRING) return false;
            if (type == PT_STRING)
                out.setString(raw.getString());
            else
                out.setFile(raw.getString());
            return true;
        // PT_NONE and any unlisted type accept no value at all.
        default: return false;
    }
}

// Gives the value a parameter gets when its table has no default: false, zero or an empty string
// depending on the type, and null for anything else.
void typeDefault(int type, ParameterValue& out) {
    switch (type) {
        case PT_BOOL: out.setBool(false); break;
        case PT_INT: out.setInt(0); break;
        case PT_COLOR: out.setColor(0); break;
        case PT_DOUBLE: out.setDouble(0); break;
        case PT_DATE: out.setDate(0); break;
        case PT_STRING: out.setString(""); break;
        case PT_FILE: out.setFile(""); break;
        default: out.setNull(); break;
    }
}

// A field's value; null when absent or nil.
const ParameterValue* field(const IValueMap* map, const char* name) {
    const ParameterValue* v = map ? map->find(name) : nullptr;
    return v && !v->isNull() ? v : nullptr;
}

// Answers an empty string both when the field is missing and when it holds a non-string, so a
// numeric id reads as no id.
std::string textField(const IValueMap* map, const char* name) {
    const ParameterValue* v = field(map, name);
    return v && v->type() == PT_STRING ? v->getString() : "";
}

// Leaves out untouched when the field is missing or is not a number, so the caller's earlier value
// stands.
bool numberField(const IValueMap* map, const char* name, double& out) {
    const ParameterValue* v = field(map, name);
    if (!v || (v->type() != PT_INT && v->type() != PT_DOUBLE)) return false;
    out = v->getDouble();
    return true;
}

// Null when the value is absent, holds no object, or holds an object that is not a value map.
IValueMap* mapOf(const ParameterValue* v) {
    return v && v->getObject() ? v->getObject()->as<IValueMap>() : nullptr;
}

// The unnamed entries of a list field, in order (none when it is no list).
std::vector<const ParameterValue*> listField(const IValueMap* map, const char* name) {
    std::vector<const ParameterValue*> items;
    const IValueMap* list = mapOf(field(map, name));
    // Named entries are skipped, so a table that mixes list items and keys yields only its list
    // part.
    for (int i = 0; list && i < list->count(); ++i)
        if (!*list->name(i)) items.push_back(list->value(i));
    return items;
}

// Fills d from one parameter table and stops at the first problem, with why set. The rules that
// compare fields with each other, such as range and duplicates, are left to checkDeclaration.
bool readParameter(const IValueMap* p, ParameterDecl& d, std::string& why) {
    d.id = textField(p, "id");
    d.name = textField(p, "name");
    d.description = textField(p, "description");
    std::string typeName = textField(p, "type");
    d.type = parameterTypeByName(typeName, d.flags);
    if (d.type == PT_NONE) {
        why = "parameter " + d.id + ": unknown type '" + typeName + "'";
        return false;
    }
    const ParameterValue* def = field(p, "default");
    if (!def) {
        typeDefault(d.type, d.defaultValue);
    } else if (!fitValue(d.type, *def, d.defaultValue)) {
        why = "parameter " + d.id + ": default does not fit type " + typeName;
        return false;
    }
    // min and max are optional; a missing or non-numeric one leaves the value that d already
    // holds.
    numberField(p, "min", d.minimum);
    numberField(p, "max", d.maximum);
    // Each alternative is coerced the same way as the default, so [1, 2.0] on an int parameter
    // becomes two ints, while 2.5 fails.
    for (const ParameterValue* a : listField(p, "alternatives")) {
        ParameterValue v;
        if (!fitValue(d.type, *a, v)) {
            why = "parameter " + d.id + ": alternative does not fit type";
            return false;
        }
        d.alternatives.push_back(v);
    }
    return true;
}

// Reads one declaration table into decl and finishes with checkDeclaration. why is set on any
// failure, and is "missing" when the binding found no table.
bool readDeclaration(const IValueMap* table, int objectType, const char* tableWord,
                     ScriptDecl& decl, std::string& why) {
    if (!table) {
        why = "missing";
        return false;
    }
    decl.objectType = objectType;
    decl.id = textField(table, "id");
    decl.name = textField(table, "name");
    decl.description = textField(table, "description");
    int n = 0;
    for (const ParameterValue* item : listField(table, "parameters")) {
        ++n;
        const IValueMap* p = mapOf(item);
        if (!p) {
            // n is the 1-based position of the item among the list entries, so the message points
            // at the right entry.
            why = "parameter " + std::to_string(n) + " is not " + tableWord;
            return false;
        }
        ParameterDecl d;
        if (!readParameter(p, d, why)) return false;
        decl.params.push_back(std::move(d));
    }
    for (const ParameterValue* o : listField(table, "outputs")) {
        if (o->type() != PT_STRING) {
            why = "outputs must be names";
            return false;
        }
        decl.outputs.push_back(o->getString());
    }
    return checkDeclaration(decl, why);
}

}  // namespace

bool declarationFromMap(const IValueMap* table, bool cut, int objectType, const char* tableWord,
                        const std::string& scriptPath, ScriptDecl& decl, IError** error) {
    // why starts as the cut message, so a cut table, which skips readDeclaration, reports it;
    // otherwise readDeclaration overwrites it.
    std::string why = "too deep or too large";
    if (!cut && readDeclaration(table, objectType, tableWord, decl, why)) return true;
    std::string text =
        std::string(objectType == OBJECT_INDICATOR ? "indicator" : "strategy") + " declaration: " + why;
    ErrorFactory::throwError(error, STAGE_SCRIPT, CODE_SYNTAX, text.c_str(), scriptPath.c_str(), 0);
    return false;
}

void storeScriptError(IError** error, int code, const std::string& message,
                      const std::string& file, int line, const std::vector<ScriptFrame>& frames) {
    // A null slot means the caller wants no error, so nothing is created.
    if (!error) return;
    IError* e = ErrorFactory::create(STAGE_SCRIPT, code, message.c_str(), file.c_str(), line);
    for (const ScriptFrame& f : frames) e->addEntry(f.file.c_str(), f.line, f.where.c_str());
    // An error already in the slot is released before it is replaced, so the old one is not
    // leaked.
    if (*error) (*error)->release();
    *error = e;
}

}  // namespace orvane3
