/*
 * A tagged value: type_ says which of the bool, integer, double, string and object fields is in
 * use. An object is held as a counted reference, added by copies and released by destruction,
 * clear and overwrites. The getters convert between the number-like types and answer false, 0 or
 * an empty string for types they cannot convert.
 */
#include "orvane3/Values.h"

#include <cmath>
#include <utility>

namespace orvane3 {

ParameterValue::ParameterValue(const ParameterValue& o)
    : type_(o.type_), b_(o.b_), i_(o.i_), d_(o.d_), s_(o.s_), obj_(o.obj_) {
    if (obj_) obj_->addRef();
}

ParameterValue::ParameterValue(ParameterValue&& o) noexcept
    : type_(o.type_), b_(o.b_), i_(o.i_), d_(o.d_), s_(std::move(o.s_)), obj_(o.obj_) {
    // The source is left typeless and without an object, so its destructor releases nothing.
    o.obj_ = nullptr;
    o.type_ = PT_NONE;
}

ParameterValue& ParameterValue::operator=(const ParameterValue& o) {
    if (this != &o) {
        // Copying first and then moving takes the new reference before the old object is released.
        ParameterValue copy(o);
        *this = std::move(copy);
    }
    return *this;
}

ParameterValue& ParameterValue::operator=(ParameterValue&& o) noexcept {
    if (this != &o) {
        if (obj_) obj_->release();
        type_ = o.type_;
        b_ = o.b_;
        i_ = o.i_;
        d_ = o.d_;
        s_ = std::move(o.s_);
        obj_ = o.obj_;
        o.obj_ = nullptr;
        o.type_ = PT_NONE;
    }
    return *this;
}

ParameterValue::~ParameterValue() {
    if (obj_) obj_->release();
}

// Resets every field, so each set call starts from a blank value.
void ParameterValue::clear() {
    if (obj_) obj_->release();
    obj_ = nullptr;
    s_.clear();
    b_ = false;
    i_ = 0;
    d_ = 0;
    type_ = PT_NONE;
}

bool ParameterValue::getBool() const {
    switch (type_) {
        case PT_BOOL: return b_;
        case PT_INT:
        // Colors convert like integers and dates like doubles in all the getters.
        case PT_COLOR: return i_ != 0;
        case PT_DOUBLE:
        case PT_DATE: return d_ != 0;
        case PT_STRING:
        case PT_FILE: return !s_.empty();
        case PT_OBJECT: return obj_ != nullptr;
        default: return false;
    }
}

int ParameterValue::getInt() const {
    switch (type_) {
        case PT_BOOL: return b_ ? 1 : 0;
        case PT_INT:
        case PT_COLOR: return static_cast<int>(i_);
        case PT_DOUBLE:
        case PT_DATE:
            // NaN and infinities give 0 rather than going through the cast.
            if (!std::isfinite(d_)) return 0;
            return static_cast<int>(d_);
        default: return 0;
    }
}

double ParameterValue::getDouble() const {
    switch (type_) {
        case PT_BOOL: return b_ ? 1 : 0;
        case PT_INT:
        case PT_COLOR: return static_cast<double>(i_);
        case PT_DOUBLE:
        case PT_DATE: return d_;
        default: return 0;
    }
}

const char* ParameterValue::getString() const {
    // Numbers are not formatted: an int gives the empty string.
    return (type_ == PT_STRING || type_ == PT_FILE) ? s_.c_str() : "";
}

void ParameterValue::setNull() { clear(); }
void ParameterValue::setBool(bool v) { clear(); type_ = PT_BOOL; b_ = v; }
void ParameterValue::setInt(int v) { clear(); type_ = PT_INT; i_ = v; }
void ParameterValue::setDouble(double v) { clear(); type_ = PT_DOUBLE; d_ = v; }
void ParameterValue::setString(const char* v) { clear(); type_ = PT_STRING; s_ = v ? v : ""; }
void ParameterValue::setColor(int v) { clear(); type_ = PT_COLOR; i_ = v; }
void ParameterValue::setDate(double v) { clear(); type_ = PT_DATE; d_ = v; }
void ParameterValue::setFile(const char* v) { clear(); type_ = PT_FILE; s_ = v ? v : ""; }

void ParameterValue::setObject(IObject* v) {
    if (v) v->addRef();  // before clear: v may be the object held now
    clear();
    if (!v) return;
    type_ = PT_OBJECT;
    obj_ = v;
}

// Values of different types are never equal, so int 1 and double 1.0 differ; objects compare by
// pointer.
bool ParameterValue::operator==(const ParameterValue& o) const {
    if (type_ != o.type_) return false;
    switch (type_) {
        case PT_NONE: return true;
        case PT_BOOL: return b_ == o.b_;
        case PT_INT:
        case PT_COLOR: return i_ == o.i_;
        case PT_DOUBLE:
        case PT_DATE: return d_ == o.d_;
        case PT_STRING:
        case PT_FILE: return s_ == o.s_;
        default: return obj_ == o.obj_;
    }
}

}  // namespace orvane3
