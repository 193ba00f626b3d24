/*
 * Builds profiles from loaded script data and creates instances from them. Each profile keeps a
 * default parameter set built from the script's declared parameters. An instance gets the caller's
 * set, shared, or else a clone of the defaults, so instances never change the defaults.
 */
#include "core/ProfileImpl.h"

#include "core/InstanceImpl.h"
#include "core/TextUtil.h"

namespace orvane3 {

// Ids match case-insensitively and only within the same object type.
IProfile* Catalog::find(int objectType, const char* id) const {
    if (!id) return nullptr;
    for (const auto& p : profiles)
        if (p->objectType() == objectType && text::iequals(p->id(), id)) return p.get();
    return nullptr;
}

template <class I>
ProfileBase<I>::ProfileBase(std::shared_ptr<const ProfileData> data) : data_(std::move(data)) {
    ParameterSetImpl* set = ParameterSetImpl::create();
    // Declarations with an empty or repeated id are dropped silently by add.
    for (const ParameterDecl& p : data_->decl.params) set->add(p);
    defaults_.reset(set);
}

template class ProfileBase<IIndicatorProfile>;
template class ProfileBase<IStrategyProfile>;

IIndicatorInstance* IndicatorProfileImpl::createInstance(IHost* host, IPriceStream* source,
                                                         IParameterSet* params, IError** error) {
    if (!source) {
        ErrorFactory::throwError(error, STAGE_ENGINE, CODE_BAD_ARGUMENT, "no_source_stream");
        return nullptr;
    }
    ObjRef<IndicatorInstanceImpl> inst(new IndicatorInstanceImpl(data_, this, host, source));
    // If init fails, the local reference destroys the instance; on success, detach hands the
    // caller its reference.
    if (!inst->init(params ? ObjRef<IParameterSet>::share(params) : ObjRef<IParameterSet>(defaults_->clone()), error))
        return nullptr;
    return inst.detach();
}

IStrategyInstance* StrategyProfileImpl::createInstance(IHost* host, IPriceStream* bid,
                                                       IPriceStream* ask, IParameterSet* params,
                                                       IError** error) {
    // Only bid is checked here; ask is passed on as given.
    if (!bid) {
        ErrorFactory::throwError(error, STAGE_ENGINE, CODE_BAD_ARGUMENT, "no_price_stream");
        return nullptr;
    }
    ObjRef<StrategyInstanceImpl> inst(new StrategyInstanceImpl(data_, this, host, bid, ask));
    if (!inst->init(params ? ObjRef<IParameterSet>::share(params) : ObjRef<IParameterSet>(defaults_->clone()), error))
        return nullptr;
    return inst.detach();
}

IProfile* ProfilesImpl::get(int i) const {
    if (i < 0 || i >= count()) return nullptr;
    return list_[i].get();
}

IProfile* ProfilesImpl::find(const char* id) const {
    if (!id) return nullptr;
    for (const auto& p : list_)
        if (text::iequals(p->id(), id)) return p.get();
    return nullptr;
}

}  // namespace orvane3
