#include "script/js/JsRuntime.h"

#include "script/ScriptBridge.h"
#include "script/js/JsSupport.h"

#include <duktape.h>

#include <cstdio>
#include <cstdlib>

namespace orvane3 {
namespace {

// Duktape ends the process on an error outside every protected call; the
// binding makes every call into the heap a protected one, so this is a bug
// report, not a way out.
void fatalHandler(void*, const char* msg) {
    std::fprintf(stderr, "orvane3: fatal script engine error: %s\n", msg ? msg : "");
    std::abort();
}

// The innermost script position on the call stack: pushes its file name and
// answers its line, or pushes nothing and answers 0.
duk_int_t pushInnermostPosition(duk_context* ctx) {
    for (duk_int_t level = -1; level >= -64; --level) {
        duk_inspect_callstack_entry(ctx, level);
        if (duk_is_undefined(ctx, -1)) {
            duk_pop(ctx);
            return 0;
        }
        duk_get_prop_string(ctx, -1, "lineNumber");
        duk_int_t line = duk_get_int(ctx, -1);
        duk_pop(ctx);
        if (line > 0) {
            duk_get_prop_string(ctx, -1, "function");
            duk_get_prop_string(ctx, -1, "fileName");
            if (duk_is_string(ctx, -1)) {
                duk_replace(ctx, -3);
                duk_pop(ctx);
                return line;
            }
            duk_pop_2(ctx);
        }
        duk_pop(ctx);
    }
    return 0;
}

// Duktape.errCreate: remembers the innermost script position of every new
// error (errors raised by the binding's C functions are otherwise blamed on
// C code).
duk_ret_t errCreate(duk_context* ctx) {
    if (duk_is_object(ctx, 0) && !duk_has_prop_string(ctx, 0, DUK_HIDDEN_SYMBOL("line"))) {
        if (duk_int_t line = pushInnermostPosition(ctx)) {
            duk_put_prop_string(ctx, 0, DUK_HIDDEN_SYMBOL("file"));
            duk_push_int(ctx, line);
            duk_put_prop_string(ctx, 0, DUK_HIDDEN_SYMBOL("line"));
        }
    }
    duk_dup(ctx, 0);
    return 1;
}

// Duktape.errThrow: where a value that is no error object (a text, a plain
// object) was thrown; such a value cannot carry its position itself.
duk_ret_t errThrow(duk_context* ctx) {
    bool positioned = duk_is_object(ctx, 0) && duk_has_prop_string(ctx, 0, DUK_HIDDEN_SYMBOL("line"));
    if (!positioned) {
        if (duk_int_t line = pushInnermostPosition(ctx)) {
            if (JsRuntime* rt = js::runtimeOf(ctx)) rt->noteThrow(duk_get_string(ctx, -1), line);
            duk_pop(ctx);
        }
    }
    duk_dup(ctx, 0);
    return 1;
}

bool parseFrame(const std::string& frame, std::string& file, int& line, std::string& where) {
    // "    at name (path:12)" or "    at name (path:12) preventsyield"; frames
    // of the engine's own C code ("... internal") are left out.
    if (frame.find(") internal") != std::string::npos) return false;
    size_t open = frame.find('(');
    size_t close = frame.find(')', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos) return false;
    std::string inside = frame.substr(open + 1, close - open - 1);
    size_t colon = inside.rfind(':');
    if (colon == std::string::npos) return false;
    std::string num = inside.substr(colon + 1);
    if (num.empty() || num.find_first_not_of("0123456789") != std::string::npos) return false;
    file = inside.substr(0, colon);
    line = std::atoi(num.c_str());
    size_t at = frame.find("at ");
    where = at == std::string::npos ? frame : frame.substr(at, open - at);
    while (!where.empty() && where.back() == ' ') where.pop_back();
    return line > 0;
}

}  // namespace

JsRuntime::JsRuntime(const RuntimeContext& context)
    : ScriptRuntime(context),
      ctx_(duk_create_heap(nullptr, nullptr, nullptr, this, fatalHandler)) {
    js::setRuntime(ctx_, this);
    duk_get_global_string(ctx_, "Duktape");
    duk_push_c_function(ctx_, errCreate, 1);
    duk_put_prop_string(ctx_, -2, "errCreate");
    duk_push_c_function(ctx_, errThrow, 1);
    duk_put_prop_string(ctx_, -2, "errThrow");
    duk_pop(ctx_);
    js::openHost(ctx_);
}

JsRuntime::~JsRuntime() { duk_destroy_heap(ctx_); }

namespace {

struct ThrownInfo {
    std::string file;
    int line = 0;
    std::string stack;
};

// Reads where a thrown value says it comes from. Runs inside duk_safe_call:
// the value may be any object of the script, with getters that throw; what
// was read before such a throw is kept.
duk_ret_t readThrown(duk_context* ctx, void* udata) {
    ThrownInfo* info = static_cast<ThrownInfo*>(udata);
    if (!duk_is_object(ctx, 0)) return 0;
    if (duk_get_prop_string(ctx, 0, DUK_HIDDEN_SYMBOL("line"))) {
        info->line = duk_get_int(ctx, -1);
        duk_get_prop_string(ctx, 0, DUK_HIDDEN_SYMBOL("file"));
        if (duk_is_string(ctx, -1)) info->file = duk_get_string(ctx, -1);
        duk_pop(ctx);
    }
    duk_pop(ctx);
    if (info->line <= 0) {
        // Errors the compiler makes carry their position themselves.
        duk_get_prop_string(ctx, 0, "lineNumber");
        info->line = duk_get_int(ctx, -1);
        duk_pop(ctx);
    }
    if (duk_get_prop_string(ctx, 0, "stack") && duk_is_string(ctx, -1))
        info->stack = duk_get_string(ctx, -1);
    duk_pop(ctx);
    return 0;
}

}  // namespace

void JsRuntime::makeError(IError** error, int code) {
    duk_dup(ctx_, -1);  // to-string coercion replaces the value it converts
    std::string message = duk_safe_to_string(ctx_, -1);
    duk_pop(ctx_);
    ThrownInfo info;
    duk_safe_call(ctx_, readThrown, &info, 1, 1);  // consumes the thrown value
    duk_pop(ctx_);
    std::string file = info.file.empty() ? context_.scriptPath : info.file;
    int line = info.line;
    if (line <= 0 && thrownLine_ > 0) {
        file = thrownFile_;
        line = thrownLine_;
    }
    const std::string& stack = info.stack;
    std::vector<ScriptFrame> frames;
    size_t pos = stack.find('\n');
    while (pos != std::string::npos) {
        size_t next = stack.find('\n', pos + 1);
        std::string text = stack.substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1);
        pos = next;
        ScriptFrame frame{"", 0, ""};
        if (parseFrame(text, frame.file, frame.line, frame.where)) frames.push_back(frame);
    }
    storeScriptError(error, code, message, file, line, frames);
}

bool JsRuntime::call(int nargs, IError** error) {
    thrownLine_ = 0;
    if (duk_pcall(ctx_, nargs) != DUK_EXEC_SUCCESS) {
        makeError(error, CODE_RUNTIME);
        return false;
    }
    duk_pop(ctx_);
    return true;
}

bool JsRuntime::load(const std::string& text, IError** error) {
    duk_push_string(ctx_, context_.scriptPath.c_str());
    if (duk_pcompile_lstring_filename(ctx_, 0, text.data(), text.size()) != 0) {
        makeError(error, CODE_SYNTAX);
        return false;
    }
    return call(0, error);
}

namespace {

struct DeclRead {
    const char* global;
    IValueMap* table;
    bool cut;
};

// Runs inside duk_safe_call: a getter of the script that throws ends here.
duk_ret_t readDecl(duk_context* ctx, void* udata) {
    auto* c = static_cast<DeclRead*>(udata);
    if (duk_get_global_string(ctx, c->global) && duk_is_object(ctx, -1)) {
        c->table = js::toValueMap(ctx, -1, &c->cut);
        if (!c->table) return duk_throw(ctx);
    }
    duk_pop(ctx);
    return 0;
}

struct BindCall {
    ScriptBridge* bridge;
};

duk_ret_t bindGlobals(duk_context* ctx, void* udata) {
    ScriptBridge* bridge = static_cast<BindCall*>(udata)->bridge;
    duk_push_object(ctx);
    IParameterSet* ps = bridge->parameters();
    for (int i = 0; ps && i < ps->count(); ++i) {
        js::pushValue(ctx, ps->get(i)->value());
        duk_put_prop_string(ctx, -2, ps->get(i)->id());
    }
    duk_put_global_string(ctx, "params");
    js::pushObject(ctx, bridge->bid(), js::kStream);
    duk_put_global_string(ctx, "bid");
    js::pushObject(ctx, bridge->ask(), js::kStream);
    duk_put_global_string(ctx, "ask");
    js::pushObject(ctx, bridge->source(), js::kStream);
    duk_put_global_string(ctx, "source");
    duk_push_object(ctx);
    for (const auto& o : bridge->outputs()) {
        js::pushObject(ctx, o.second, js::kStream);
        duk_put_prop_string(ctx, -2, o.first.c_str());
    }
    duk_put_global_string(ctx, "outputs");
    // The entry points as they are now, kept where the script cannot reach:
    // calls need no look-up (and run no getter) outside a protected call.
    duk_push_global_stash(ctx);
    for (const char* name : {"prepare", "update"}) {
        duk_get_global_string(ctx, name);
        duk_put_prop_string(ctx, -2, (std::string("entry.") + name).c_str());
    }
    duk_pop(ctx);
    return 0;
}

}  // namespace

bool JsRuntime::readDeclaration(int objectType, ScriptDecl& decl, IError** error) {
    DeclRead c{objectType == OBJECT_INDICATOR ? "indicator" : "strategy", nullptr, false};
    if (duk_safe_call(ctx_, readDecl, &c, 0, 1) != DUK_EXEC_SUCCESS) {
        if (c.table) c.table->release();
        makeError(error, CODE_SYNTAX);
        return false;
    }
    duk_pop(ctx_);
    ObjRef<IValueMap> table(c.table);
    return declarationFromMap(table.get(), c.cut, objectType, "an object", context_.scriptPath, decl,
                              error);
}

bool JsRuntime::bind(ScriptBridge* bridge, IError** error) {
    bridge_ = bridge;
    BindCall c{bridge};
    if (duk_safe_call(ctx_, bindGlobals, &c, 0, 1) != DUK_EXEC_SUCCESS) {
        makeError(error, CODE_RUNTIME);
        return false;
    }
    duk_pop(ctx_);
    return true;
}

bool JsRuntime::pushEntry(const char* name) {
    duk_push_global_stash(ctx_);
    duk_get_prop_string(ctx_, -1, (std::string("entry.") + name).c_str());
    duk_remove(ctx_, -2);
    if (duk_is_function(ctx_, -1)) return true;
    duk_pop(ctx_);
    return false;
}

bool JsRuntime::callPrepare(IError** error) {
    return !pushEntry("prepare") || call(0, error);
}

bool JsRuntime::callUpdate(int period, IError** error) {
    if (!pushEntry("update")) return true;
    if (period >= 0) {
        duk_push_int(ctx_, period);
        return call(1, error);
    }
    return call(0, error);
}

int JsRuntime::storeCallback(int idx) {
    idx = duk_normalize_index(ctx_, idx);
    int ref = nextRef_++;
    duk_push_global_stash(ctx_);
    duk_get_prop_string(ctx_, -1, "callbacks");
    duk_dup(ctx_, idx);
    duk_put_prop_index(ctx_, -2, static_cast<duk_uarridx_t>(ref));
    duk_pop_2(ctx_);
    return ref;
}

bool JsRuntime::callCallback(int ref, const char* types, const ParameterValue* values,
                             IError** error) {
    duk_push_global_stash(ctx_);
    duk_get_prop_string(ctx_, -1, "callbacks");
    duk_get_prop_index(ctx_, -1, static_cast<duk_uarridx_t>(ref));
    duk_remove(ctx_, -2);
    duk_remove(ctx_, -2);
    if (!duk_is_function(ctx_, -1)) {
        duk_pop(ctx_);
        return true;
    }
    int n = 0;
    for (const char* t = types ? types : ""; *t; ++t, ++n) js::pushValue(ctx_, values[n]);
    return call(n, error);
}

void JsRuntime::dropCallback(int ref) {
    duk_push_global_stash(ctx_);
    duk_get_prop_string(ctx_, -1, "callbacks");
    duk_del_prop_index(ctx_, -1, static_cast<duk_uarridx_t>(ref));
    duk_pop_2(ctx_);
}

}  // namespace orvane3
