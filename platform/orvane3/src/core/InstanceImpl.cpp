/*
 * Runs one strategy or indicator script over the host. InstanceCore holds the shared steps. init
 * calls start (parameter check, runtime, bridge, VM setup on the host), then loadScript.
 * prepareOnce must succeed before update is accepted, and async completions go to the bridge. A
 * strategy hands its bid and ask streams to the bridge and updates with index -1. An indicator
 * owns one output stream per declared output and computes bar by bar, counting finished source
 * elements in computed_.
 */
#include "core/InstanceImpl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace orvane3 {
namespace {

// Hands the host's path manager to the bridge during setupVm.
class VmSettings : public TNoRefImpl<IVmSettingsCallback> {
public:
    explicit VmSettings(ScriptBridge* bridge) : bridge_(bridge) {}
    void setPathManager(IPathManager* pm) override { bridge_->setPathManager(pm); }

private:
    ScriptBridge* bridge_;
};

}  // namespace

InstanceCore::InstanceCore(std::shared_ptr<const ProfileData> data, IProfile* profile, IHost* host)
    : data_(std::move(data)), profile_(ObjRef<IProfile>::share(profile)),
      host_(ObjRef<IHost>::share(host)) {}

InstanceCore::~InstanceCore() {
    // The runtime goes first: its objects hold references the bridge hands out.
    runtime_.reset();
    bridge_.reset();
}

bool InstanceCore::checkParameters(IParameterSet* params, IError** error) const {
    // Every declared parameter must be present with the same type. Entries the script does not
    // declare are not checked.
    for (const ParameterDecl& d : data_->decl.params) {
        IParameter* p = params->find(d.id.c_str());
        if (!p || p->type() != d.type) {
            std::string text = "parameters_mismatch: " + d.id;
            ErrorFactory::throwError(error, STAGE_ENGINE, CODE_BAD_ARGUMENT, text.c_str());
            return false;
        }
    }
    return true;
}

bool InstanceCore::start(IInstance* self, ObjRef<IParameterSet> params, IError** error) {
    // A null parameter set fails without putting an error in the slot.
    if (!params || !checkParameters(params.get(), error)) return false;
    params_ = std::move(params);
    RuntimeContext ctx;
    ctx.scriptPath = data_->path;
    ctx.permissions = data_->permissions.get();
    ctx.accessor = data_->accessor.get();
    ctx.settings = data_->settings;
    runtime_ = createRuntime(data_->language, ctx);
    if (!runtime_) {
        ErrorFactory::throwError(error, STAGE_ENGINE, CODE_BAD_ARGUMENT, "unsupported_language");
        return false;
    }
    // The bridge is built once the runtime exists and is then given it. setupVm runs last, so the
    // path manager reaches a ready bridge.
    bridge_ = std::make_unique<ScriptBridge>(host_.get(), self, data_->catalog.lock(),
                                             data_->permissions.get(), params_.get());
    bridge_->setRuntime(runtime_.get());
    if (host_) {
        VmSettings vm(bridge_.get());
        host_->setupVm(data_->language, data_->decl.objectType, &vm, data_->language,
                       runtime_->vmHandle());
    }
    return true;
}

bool InstanceCore::loadScript(IError** error) {
    // bind runs only when load succeeded.
    return runtime_->load(data_->text, error) && runtime_->bind(bridge_.get(), error);
}

bool InstanceCore::prepareOnce(IError** error) {
    if (prepared_) return true;
    // prepared_ is set only on success, so a failed prepare is tried again on the next call.
    if (!runtime_->callPrepare(error)) return false;
    prepared_ = true;
    return true;
}

bool InstanceCore::checkPrepared(IError** error) const {
    if (prepared_) return true;
    ErrorFactory::throwError(error, STAGE_ENGINE, CODE_GENERIC, "instance_not_prepared");
    return false;
}

int InstanceCore::finishAsync(int cookie, IError** error, const char* types,
                              const ParameterValue* values) {
    // Before start has built the bridge, completions are ignored rather than refused.
    if (!bridge_) return ASYNC_IGNORED;
    return bridge_->finish(cookie, error, types, values);
}

// --- strategies ---

StrategyInstanceImpl::StrategyInstanceImpl(std::shared_ptr<const ProfileData> data,
                                           IProfile* profile, IHost* host, IPriceStream* bid,
                                           IPriceStream* ask)
    : InstanceCore(std::move(data), profile, host), bid_(ObjRef<IPriceStream>::share(bid)),
      ask_(ObjRef<IPriceStream>::share(ask)) {}

StrategyInstanceImpl::~StrategyInstanceImpl() {
    if (host_) host_->releaseCaller(this);
}

bool StrategyInstanceImpl::init(ObjRef<IParameterSet> params, IError** error) {
    if (!start(this, std::move(params), error)) return false;
    bridge_->setStrategyStreams(bid_.get(), ask_.get());
    return loadScript(error);
}

bool StrategyInstanceImpl::update(IError** error) {
    if (!checkPrepared(error)) return false;
    return runtime_->callUpdate(-1, error);
}

// --- indicators ---

IndicatorInstanceImpl::IndicatorInstanceImpl(std::shared_ptr<const ProfileData> data,
                                             IProfile* profile, IHost* host, IPriceStream* source)
    : InstanceCore(std::move(data), profile, host), source_(ObjRef<IPriceStream>::share(source)) {}

IndicatorInstanceImpl::~IndicatorInstanceImpl() {
    if (host_) host_->releaseCaller(this);
}

bool IndicatorInstanceImpl::init(ObjRef<IParameterSet> params, IError** error) {
    if (!start(this, std::move(params), error)) return false;
    bridge_->setIndicatorSource(source_.get());
    for (const std::string& name : data_->decl.outputs) {
        // Each output copies the source's instrument, bar size, side, precision and pip size, and
        // starts empty. update grows it to the source's length.
        ObjRef<MemoryStream> out(new MemoryStream(source_->instrument(), source_->barSize(),
                                                  source_->isBid(), source_->precision(),
                                                  source_->pipSize()));
        bridge_->addOutput(name, out.get());
        outputs_.push_back(std::move(out));
    }
    idText_ = data_->decl.id + "(";
    // The text lists the values in set order: id "X" with int 14 and double 0.5 gives "X(14,
    // 0.5)". %g keeps six significant digits, and object values add "".
    for (int i = 0; i < params_->count(); ++i) {
        const ParameterValue& v = params_->get(i)->value();
        if (i) idText_ += ", ";
        switch (v.type()) {
            case PT_BOOL: idText_ += v.getBool() ? "true" : "false"; break;
            case PT_INT:
            case PT_COLOR: idText_ += std::to_string(v.getInt()); break;
            case PT_DOUBLE:
            case PT_DATE: {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%g", v.getDouble());
                idText_ += buf;
                break;
            }
            default: idText_ += v.getString(); break;
        }
    }
    idText_ += ")";
    return loadScript(error);
}

bool IndicatorInstanceImpl::update(IError** error) {
    if (!checkPrepared(error)) return false;
    const int n = source_->size();
    if (computed_ > 0 && !outputs_.empty() && n > 0 && source_->date(0) != outputs_[0]->date(0)) {
        // A bounded source dropped its oldest elements: drop as many outputs.
        // (Elements of equal date at the cut are told apart by count only.)
        int dropped = outputs_[0]->lowerBound(source_->date(0));
        // Example: 100 computed, a source now 98 long, and lowerBound giving 1. Keeping 99 would
        // exceed 98, so 2 are dropped and computed_ becomes 98, which keeps outputs aligned with
        // the source by index.
        if (computed_ - dropped > n) dropped = computed_ - n;
        for (auto& o : outputs_) o->dropFront(dropped);
        computed_ = std::max(0, computed_ - dropped);
    }
    if (n < computed_) {
        // The source was cut back (e.g. reloaded): compute it all again.
        for (auto& o : outputs_) o->truncate(0);
        computed_ = 0;
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The last bar may still be forming; a tick never changes once added.
    int from = computed_ > 0 && !source_->isTick() ? computed_ - 1 : computed_;
    for (int i = from; i < n; ++i) {
        for (auto& o : outputs_) {
            if (o->size() <= i)
                o->add(source_->date(i), nan);
        }
        // computed_ stops at the failing element, so the next update resumes there (one earlier
        // for bars).
        if (!runtime_->callUpdate(i, error)) {
            computed_ = i;
            return false;
        }
    }
    computed_ = n;
    return true;
}

IPriceStream* IndicatorInstanceImpl::output(int i) const {
    // Out-of-range indices give null; no reference is added.
    return i >= 0 && i < outputCount() ? outputs_[i].get() : nullptr;
}

const char* IndicatorInstanceImpl::outputName(int i) const {
    return i >= 0 && i < outputCount() ? data_->decl.outputs[i].c_str() : nullptr;
}

}  // namespace orvane3
