#pragma once
// One script runtime (a Lua state or a Duktape heap) running one script file.
// The language bindings implement it; everything above them (profiles,
// instances, the bridge to the host) is language-neutral.
//
// Every call into a script is a protected call: a script error becomes an
// IError (stage 3) whose first entry names the script file and line.
// A runtime is used by one thread at a time.

#include "core/ParameterSetImpl.h"
#include "orvane3/FileSystemAccessor.h"
#include "orvane3/IPermissions.h"
#include "orvane3/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace orvane3 {

class ScriptBridge;

// What a script declares in its `strategy` or `indicator` table.
struct ScriptDecl {
    int objectType = 0;
    std::string id;
    std::string name;
    std::string description;
    std::vector<ParameterDecl> params;
    std::vector<std::string> outputs;  // indicators: names of output streams
};

// Script values converted to value maps (orders, declarations): how deep
// they may nest and how many entries they may make in all. A table that holds
// itself twice would otherwise multiply without end.
const int kMaxConvertedDepth = 32;
const int kMaxConvertedEntries = 100000;

struct RuntimeSettings {
    long instructionLimit = 0;  // per call into the script; 0: none
};

// What a runtime may touch of its surroundings. Pointers are not owned; they
// outlive the runtime.
struct RuntimeContext {
    std::string scriptPath;               // as the accessor knows it
    IPermissions* permissions = nullptr;  // null: everything but native code
    IFileAccessor* accessor = nullptr;    // null: no file access
    RuntimeSettings settings;
};

class ScriptRuntime {
public:
    explicit ScriptRuntime(const RuntimeContext& context) : context_(context) {}
    virtual ~ScriptRuntime() = default;
    ScriptRuntime(const ScriptRuntime&) = delete;
    ScriptRuntime& operator=(const ScriptRuntime&) = delete;

    // For the C functions of the bindings.
    ScriptBridge* bridge() const { return bridge_; }
    const RuntimeContext& context() const { return context_; }

    // Compiles and runs the top level of the script.
    virtual bool load(const std::string& text, IError** error) = 0;
    // Reads the declaration table the top level left behind.
    virtual bool readDeclaration(int objectType, ScriptDecl& decl, IError** error) = 0;
    // Installs the host object, the parameters and the streams of the bridge.
    virtual bool bind(ScriptBridge* bridge, IError** error) = 0;
    // prepare(); a missing function is fine.
    virtual bool callPrepare(IError** error) = 0;
    // update(period): period is the element index for indicators, -1 for strategies.
    virtual bool callUpdate(int period, IError** error) = 0;
    // Calls a callback the script handed to the bridge (see ScriptBridge), with
    // the values converted by `types` (B, I, D, S).
    virtual bool callCallback(int ref, const char* types, const ParameterValue* values,
                              IError** error) = 0;
    virtual void dropCallback(int ref) = 0;
    virtual void* vmHandle() = 0;

protected:
    const RuntimeContext context_;
    ScriptBridge* bridge_ = nullptr;  // set by bind
};

// One frame of the stack a script error unwound.
struct ScriptFrame {
    std::string file;
    int line;
    std::string where;  // e.g. "in function 'update'"
};

// Stores a new script error (stage 3) in *error, replacing one already there
// (null slot: nothing happens): the message at file:line as entry 0, then one
// entry per frame, innermost first.
void storeScriptError(IError** error, int code, const std::string& message,
                      const std::string& file, int line, const std::vector<ScriptFrame>& frames);

std::unique_ptr<ScriptRuntime> createRuntime(int language, const RuntimeContext& context);

// The declaration rules shared by both bindings: parameter type names
// ("bool", "int", "double", "string", "color", "date", "file", "indicator")
// and the checks of a finished declaration. False with `why` set.
int parameterTypeByName(const std::string& name, int& flags);
bool checkDeclaration(ScriptDecl& decl, std::string& why);

// Reads the `strategy` or `indicator` declaration of a script from its table
// converted to a value map by the binding (null: the script left none): id,
// name, description, parameters (a list of tables: id, name, description,
// type, default, min, max, alternatives) and outputs (a list of names), then
// checkDeclaration. `tableWord` is what the script's language calls a table
// ("a table", "an object"); `cut` tells that the conversion cut the table
// (too deep or too large), which refuses it.
// On failure an error (stage 3, code 2) naming the script file.
bool declarationFromMap(const IValueMap* table, bool cut, int objectType, const char* tableWord,
                        const std::string& scriptPath, ScriptDecl& decl, IError** error);

}  // namespace orvane3
