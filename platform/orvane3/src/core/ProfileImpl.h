#pragma once
// Profiles of loaded scripts and the catalogue that lets a running strategy
// find indicators by identifier.

#include "orvane3/Profiles.h"
#include "script/ScriptRuntime.h"

#include <memory>
#include <string>
#include <vector>

namespace orvane3 {

// Every profile of a manager, both types, in load order. Instances hold it
// (shared) so they can create indicators after the manager is gone; profiles
// refer to it weakly so that it does not keep itself alive.
struct Catalog {
    std::vector<ObjRef<IProfile>> profiles;
    IProfile* find(int objectType, const char* id) const;
};

// What a profile knows of its script; shared with the instances it makes.
struct ProfileData {
    ScriptDecl decl;
    std::string path;
    std::string text;
    std::string fullName;
    int language = LANGUAGE_LUA;
    ObjRef<IDomain> domain;
    ObjRef<IPermissions> permissions;
    ObjRef<IFileAccessor> accessor;
    RuntimeSettings settings;
    std::weak_ptr<Catalog> catalog;
};

class DomainImpl : public TAddRefImpl<IDomain> {
public:
    DomainImpl(std::string name, std::string description)
        : name_(std::move(name)), description_(std::move(description)) {}
    const char* name() const override { return name_.c_str(); }
    const char* description() const override { return description_.c_str(); }

private:
    std::string name_;
    std::string description_;
};

template <class I>
class ProfileBase : public TAddRefImpl<I> {
public:
    explicit ProfileBase(std::shared_ptr<const ProfileData> data);

    const char* id() const override { return data_->decl.id.c_str(); }
    const char* name() const override { return data_->decl.name.c_str(); }
    const char* fullName() const override { return data_->fullName.c_str(); }
    const char* description() const override { return data_->decl.description.c_str(); }
    const char* sourcePath() const override { return data_->path.c_str(); }
    int language() const override { return data_->language; }
    int objectType() const override { return data_->decl.objectType; }
    IDomain* domain() const override { return data_->domain.get(); }
    IParameterSet* createParameters() const override { return defaults_->clone(); }

    const std::shared_ptr<const ProfileData>& data() const { return data_; }

protected:
    std::shared_ptr<const ProfileData> data_;
    ObjRef<IParameterSet> defaults_;
};

class IndicatorProfileImpl : public ProfileBase<IIndicatorProfile> {
public:
    using ProfileBase::ProfileBase;
    IIndicatorInstance* createInstance(IHost* host, IPriceStream* source, IParameterSet* params,
                                       IError** error) override;
};

class StrategyProfileImpl : public ProfileBase<IStrategyProfile> {
public:
    using ProfileBase::ProfileBase;
    IStrategyInstance* createInstance(IHost* host, IPriceStream* bid, IPriceStream* ask,
                                      IParameterSet* params, IError** error) override;
};

class ProfilesImpl : public TAddRefImpl<IProfiles> {
public:
    void add(IProfile* p) { list_.push_back(ObjRef<IProfile>::share(p)); }
    int count() const override { return static_cast<int>(list_.size()); }
    IProfile* get(int i) const override;
    IProfile* find(const char* id) const override;

private:
    std::vector<ObjRef<IProfile>> list_;
};

}  // namespace orvane3
