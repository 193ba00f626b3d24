#pragma once
// The Lua 5.4 binding. One lua_State per runtime; only the sandboxed
// libraries are opened (base without file loading, string, table, math, utf8,
// coroutine; os and io reduced to what goes through the permission policy,
// the file accessor and the OSProvider). No C module can be loaded.

#include "script/ScriptRuntime.h"

#include <string>
#include <vector>

struct lua_State;

namespace orvane3 {

class LuaRuntime : public ScriptRuntime {
public:
    explicit LuaRuntime(const RuntimeContext& context);
    ~LuaRuntime() override;

    bool load(const std::string& text, IError** error) override;
    bool readDeclaration(int objectType, ScriptDecl& decl, IError** error) override;
    bool bind(ScriptBridge* bridge, IError** error) override;
    bool callPrepare(IError** error) override;
    bool callUpdate(int period, IError** error) override;
    bool callCallback(int ref, const char* types, const ParameterValue* values,
                      IError** error) override;
    void dropCallback(int ref) override;
    void* vmHandle() override { return L_; }

    void noteErrorPosition(const std::string& file, int line) { errFile_ = file; errLine_ = line; }
    // One frame of the stack the last error unwound (innermost first).
    void noteFrame(const std::string& file, int line, const std::string& where) {
        frames_.push_back({file, line, where});
    }
    long instructionLimit() const { return context_.settings.instructionLimit; }
    long& instructionsUsed() { return used_; }

private:
    // Calls the function below `nargs` arguments on the stack; the handler
    // sits at `base`.
    bool protectedCall(int nargs, IError** error);
    void makeError(IError** error, int code);
    void openSandbox();

    lua_State* L_;
    int handlerRef_ = -1;
    int prepareRef_ = -1;
    int updateRef_ = -1;
    std::string errFile_;
    int errLine_ = 0;
    std::vector<ScriptFrame> frames_;
    long used_ = 0;
};

}  // namespace orvane3
