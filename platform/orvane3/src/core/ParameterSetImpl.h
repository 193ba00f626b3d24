#pragma once
// The engine's parameter set: built from what a script declares, copied for
// every new set a profile hands out.

#include "orvane3/Parameters.h"

#include <memory>
#include <string>
#include <vector>

namespace orvane3 {

// One declared parameter.
struct ParameterDecl {
    std::string id;
    std::string name;
    std::string description;
    int type = PT_NONE;
    int flags = PF_NONE;
    ParameterValue defaultValue;
    double minimum = 1;  // minimum > maximum: no range
    double maximum = 0;
    std::vector<ParameterValue> alternatives;
};

class ParameterImpl : public TNoRefImpl<IParameter> {
public:
    explicit ParameterImpl(ParameterDecl decl);
    ParameterImpl(const ParameterImpl& o);
    ~ParameterImpl() override;

    const char* id() const override { return decl_.id.c_str(); }
    const char* name() const override { return decl_.name.c_str(); }
    const char* description() const override { return decl_.description.c_str(); }
    int flags() const override { return decl_.flags; }
    int type() const override { return decl_.type; }
    const ParameterValue& value() const override { return value_; }
    const ParameterValue& defaultValue() const override { return decl_.defaultValue; }

    bool setBool(bool v) override;
    bool setInt(int v) override;
    bool setDouble(double v) override;
    bool setString(const char* v) override;
    bool setColor(int v) override;
    bool setDate(double v) override;
    bool setFile(const char* v) override;
    bool setValue(const ParameterValue& v, IError** error) override;

    double minimum() const override { return decl_.minimum; }
    double maximum() const override { return decl_.maximum; }
    int alternativeCount() const override { return static_cast<int>(decl_.alternatives.size()); }
    const ParameterValue* alternative(int i) const override;

    IParameterSet* indicatorParameters() const override { return indicator_; }
    bool setIndicatorParameters(IParameterSet* set) override;

private:
    // Checks type, range and alternatives of a value of the parameter's own type.
    bool accept(const ParameterValue& v, std::string& why) const;

    ParameterDecl decl_;
    ParameterValue value_;
    IParameterSet* indicator_ = nullptr;  // owned reference
};

class ParameterSetImpl : public TAddRefImpl<IParameterSet> {
public:
    static ParameterSetImpl* create() { return new ParameterSetImpl; }

    // False when the identifier is taken (case-insensitive) or empty.
    bool add(const ParameterDecl& decl);

    int count() const override { return static_cast<int>(params_.size()); }
    IParameter* get(int i) const override;
    IParameter* find(const char* id) const override;
    IParameterSet* clone() const override;

private:
    ParameterSetImpl() = default;
    std::vector<std::unique_ptr<ParameterImpl>> params_;
};

}  // namespace orvane3
