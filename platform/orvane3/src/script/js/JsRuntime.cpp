#include "script/js/JsRuntime.h"
// placeholder while the binding is written
namespace orvane3 {
JsRuntime::JsRuntime(const RuntimeContext& context) : ctx_(nullptr), rc_(context) {}
JsRuntime::~JsRuntime() {}
bool JsRuntime::load(const std::string&, IError** error) { ErrorFactory::throwError(error, STAGE_SCRIPT, CODE_GENERIC, "js_not_ready"); return false; }
bool JsRuntime::readDeclaration(int, ScriptDecl&, IError** error) { ErrorFactory::throwError(error, STAGE_SCRIPT, CODE_GENERIC, "js_not_ready"); return false; }
bool JsRuntime::bind(ScriptBridge*, IError**) { return false; }
bool JsRuntime::hasFunction(const char*) { return false; }
bool JsRuntime::callPrepare(IError**) { return false; }
bool JsRuntime::callUpdate(int, IError**) { return false; }
bool JsRuntime::callCallback(int, const char*, const ParameterValue*, IError**) { return false; }
void JsRuntime::dropCallback(int) {}
int JsRuntime::storeCallback(int) { return -1; }
}  // namespace orvane3
