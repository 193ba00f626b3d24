/*
 * Holds declared parameters with their current values and checks each new value against its
 * declaration. An integer is first widened where the parameter's type allows it. The value is then
 * checked for type, range, finiteness and alternatives before it replaces the current one. An
 * indicator parameter may carry a parameter set of its own, held as a counted reference; copying a
 * parameter clones that set, and a set's clone copies every parameter.
 */
#include "core/ParameterSetImpl.h"

#include "core/TextUtil.h"

#include <cmath>
#include <utility>

namespace orvane3 {

ParameterImpl::ParameterImpl(ParameterDecl decl) : decl_(std::move(decl)) {
    value_ = decl_.defaultValue;
}

ParameterImpl::ParameterImpl(const ParameterImpl& o)
    : TNoRefImpl<IParameter>(), decl_(o.decl_), value_(o.value_) {
    // The copy gets its own clone of the nested indicator parameters, so changing one set's nested
    // values leaves the other's alone.
    if (o.indicator_) indicator_ = o.indicator_->clone();
}

ParameterImpl::~ParameterImpl() {
    if (indicator_) indicator_->release();
}

bool ParameterImpl::accept(const ParameterValue& v, std::string& why) const {
    if (v.type() != decl_.type) {
        why = "parameter " + decl_.id + ": wrong value type";
        return false;
    }
    // A range applies only when minimum <= maximum; the declared default of 1 > 0 means no range.
    // A NaN fails this test and is reported as out of range.
    if ((decl_.type == PT_INT || decl_.type == PT_DOUBLE) && decl_.minimum <= decl_.maximum) {
        double d = v.getDouble();
        if (!(d >= decl_.minimum && d <= decl_.maximum)) {
            why = "parameter " + decl_.id + ": value out of range";
            return false;
        }
    }
    if (decl_.type == PT_DOUBLE && !std::isfinite(v.getDouble())) {
        why = "parameter " + decl_.id + ": value not a number";
        return false;
    }
    // With alternatives, the value must equal one of them exactly, by the type-and-field
    // comparison of ParameterValue.
    if (!decl_.alternatives.empty()) {
        for (const ParameterValue& a : decl_.alternatives)
            if (a == v) return true;
        why = "parameter " + decl_.id + ": value not among the alternatives";
        return false;
    }
    return true;
}

bool ParameterImpl::setValue(const ParameterValue& v, IError** error) {
    ParameterValue conv = v;
    // An integer is a fine value for the number-like types.
    if (v.type() == PT_INT) {
        if (decl_.type == PT_DOUBLE) conv.setDouble(v.getInt());
        if (decl_.type == PT_DATE) conv.setDate(v.getInt());
        if (decl_.type == PT_COLOR) conv.setColor(v.getInt());
    }
    std::string why;
    if (!accept(conv, why)) {
        ErrorFactory::throwError(error, STAGE_ENGINE, CODE_BAD_ARGUMENT, why.c_str());
        return false;
    }
    // The nested set is dropped only when the value actually changes, so setting the same
    // indicator again keeps its parameters.
    if (decl_.flags == PF_INDICATOR && !(conv == value_) && indicator_) {
        // Another indicator: the parameters of the previous one no longer apply.
        indicator_->release();
        indicator_ = nullptr;
    }
    value_ = std::move(conv);
    return true;
}

// The typed setters pass no error slot, so a rejected value only shows as false.
bool ParameterImpl::setBool(bool v) { return setValue(ParameterValue::ofBool(v), nullptr); }
bool ParameterImpl::setInt(int v) { return setValue(ParameterValue::ofInt(v), nullptr); }
bool ParameterImpl::setDouble(double v) { return setValue(ParameterValue::ofDouble(v), nullptr); }
bool ParameterImpl::setString(const char* v) { return setValue(ParameterValue::ofString(v), nullptr); }
bool ParameterImpl::setColor(int v) { return setValue(ParameterValue::ofColor(v), nullptr); }
bool ParameterImpl::setDate(double v) { return setValue(ParameterValue::ofDate(v), nullptr); }
bool ParameterImpl::setFile(const char* v) { return setValue(ParameterValue::ofFile(v), nullptr); }

const ParameterValue* ParameterImpl::alternative(int i) const {
    if (i < 0 || i >= alternativeCount()) return nullptr;
    return &decl_.alternatives[i];
}

bool ParameterImpl::setIndicatorParameters(IParameterSet* set) {
    // addRef comes before release, so passing the set already held keeps it alive.
    if (decl_.flags != PF_INDICATOR) return false;
    if (set) set->addRef();
    if (indicator_) indicator_->release();
    indicator_ = set;
    return true;
}

bool ParameterSetImpl::add(const ParameterDecl& decl) {
    // The id lookup is case-insensitive, so "Period" after "period" is refused.
    if (decl.id.empty() || find(decl.id.c_str())) return false;
    params_.push_back(std::make_unique<ParameterImpl>(decl));
    return true;
}

IParameter* ParameterSetImpl::get(int i) const {
    if (i < 0 || i >= count()) return nullptr;
    return params_[i].get();
}

IParameter* ParameterSetImpl::find(const char* id) const {
    if (!id) return nullptr;
    for (const auto& p : params_)
        if (text::iequals(p->id(), id)) return p.get();
    return nullptr;
}

IParameterSet* ParameterSetImpl::clone() const {
    ParameterSetImpl* copy = new ParameterSetImpl;
    for (const auto& p : params_) copy->params_.push_back(std::make_unique<ParameterImpl>(*p));
    return copy;
}

}  // namespace orvane3
