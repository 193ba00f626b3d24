#pragma once
// The JavaScript binding over Duktape. One heap per runtime; the script sees
// the same objects as a Lua script (host, params, bid, ask, source, outputs)
// and nothing of the system but what the host object offers.

#include "script/ScriptRuntime.h"

#include <string>

struct duk_hthread;

namespace orvane3 {

class JsRuntime : public ScriptRuntime {
public:
    explicit JsRuntime(const RuntimeContext& context);
    ~JsRuntime() override;

    bool load(const std::string& text, IError** error) override;
    bool readDeclaration(int objectType, ScriptDecl& decl, IError** error) override;
    bool bind(ScriptBridge* bridge, IError** error) override;
    bool callPrepare(IError** error) override;
    bool callUpdate(int period, IError** error) override;
    bool callCallback(int ref, const char* types, const ParameterValue* values,
                      IError** error) override;
    void dropCallback(int ref) override;
    void* vmHandle() override { return ctx_; }

    // Stores the function at `idx` and answers its reference.
    int storeCallback(int idx);
    // Where the script last threw a value that carries no position of its own.
    void noteThrow(const std::string& file, int line) {
        thrownFile_ = file;
        thrownLine_ = line;
    }

private:
    // Calls the function at the top with the arguments above it... see .cpp.
    bool call(int nargs, IError** error);
    // Pushes the entry point `name` kept at bind; false (nothing pushed) when
    // the script has none.
    bool pushEntry(const char* name);
    void makeError(IError** error, int code);

    duk_hthread* ctx_;
    int nextRef_ = 1;
    std::string thrownFile_;
    int thrownLine_ = 0;  // 0: nothing thrown since the call began
};

}  // namespace orvane3
