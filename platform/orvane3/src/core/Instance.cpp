/*
 * Turns a variadic async completion into typed values and forwards it, with the same type letters,
 * to asyncOperationFinished.
 */
#include "orvane3/Instance.h"

#include <cstdarg>
#include <vector>

namespace orvane3 {

int IInstance::onAsyncOperationFinished(int cookie, IError** error, const char* types, ...) {
    std::vector<ParameterValue> values;
    va_list args;
    va_start(args, types);
    for (const char* t = types ? types : ""; *t; ++t) {
        switch (*t) {
            // Each letter of `types` reads one argument; a bool arrives promoted to int, so 'B'
            // reads an int. "BS" reads an int, then a string. Any other letter returns
            // ASYNC_REFUSED with an error and never calls asyncOperationFinished.
            case 'B': values.push_back(ParameterValue::ofBool(va_arg(args, int) != 0)); break;
            case 'I': values.push_back(ParameterValue::ofInt(va_arg(args, int))); break;
            case 'D': values.push_back(ParameterValue::ofDouble(va_arg(args, double))); break;
            case 'S': values.push_back(ParameterValue::ofString(va_arg(args, const char*))); break;
            default:
                va_end(args);
                ErrorFactory::throwError(error, STAGE_ENGINE, CODE_BAD_ARGUMENT,
                                         "unknown_type_signature");
                return ASYNC_REFUSED;
        }
    }
    va_end(args);
    return asyncOperationFinished(cookie, error, types ? types : "", values.data());
}

}  // namespace orvane3
