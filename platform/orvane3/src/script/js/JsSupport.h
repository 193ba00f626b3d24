#pragma once
// Helpers shared by the JavaScript binding's files.

#include "orvane3/Object.h"
#include "orvane3/Values.h"

#include <duktape.h>

namespace orvane3 {

class JsRuntime;

namespace js {

JsRuntime* runtimeOf(duk_context* ctx);
void setRuntime(duk_context* ctx, JsRuntime* rt);

// Engine objects as script objects holding one reference (released by their
// finalizer); `proto` names the prototype with the methods. Null pushes null.
void pushObject(duk_context* ctx, IObject* obj, const char* proto);
void pushValue(duk_context* ctx, const ParameterValue& v);
// The conversions read the script's objects, whose getters may throw; they
// run protected and answer false / null on such a throw, with the thrown
// value pushed. A C function rethrows it (duk_throw) only once its own C++
// objects are gone: Duktape's throw skips C++ destructors.
bool toValue(duk_context* ctx, duk_idx_t idx, ParameterValue& out);
// Array elements and integer keys (ascending) as unnamed entries, after the
// other own keys (sorted) as named ones. New reference. Objects nested deeper
// than kMaxConvertedDepth levels (or containing themselves), and entries
// beyond kMaxConvertedEntries in all, are cut off; `cut` tells whether that
// happened.
IValueMap* toValueMap(duk_context* ctx, duk_idx_t idx, bool* cut = nullptr);

// The prototypes and the global `host` object, `print` as a trace.
void openHost(duk_context* ctx);

extern const char* const kStream;
extern const char* const kTable;
extern const char* const kRow;
extern const char* const kIndicator;

}  // namespace js
}  // namespace orvane3
