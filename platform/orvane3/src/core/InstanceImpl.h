#pragma once
// Running instances: a script runtime, the bridge to the host and the streams.

#include "core/ProfileImpl.h"
#include "orvane3/Host.h"
#include "orvane3/Instance.h"
#include "orvane3/PriceStream.h"
#include "script/ScriptBridge.h"
#include "script/ScriptRuntime.h"

#include <memory>
#include <string>
#include <vector>

namespace orvane3 {

// What both kinds of instance share. The owner calls init once, then uses the
// instance from one thread.
class InstanceCore {
public:
    InstanceCore(std::shared_ptr<const ProfileData> data, IProfile* profile, IHost* host);
    virtual ~InstanceCore();

protected:
    // Creates the runtime and the bridge and lets the host set them up.
    bool start(IInstance* self, ObjRef<IParameterSet> params, IError** error);
    bool checkParameters(IParameterSet* params, IError** error) const;
    // After start: runs the script's top level and binds it to the bridge.
    bool loadScript(IError** error);
    // The script's prepare, once; later calls answer true.
    bool prepareOnce(IError** error);
    // false with "instance_not_prepared" until prepareOnce succeeded.
    bool checkPrepared(IError** error) const;
    int finishAsync(int cookie, IError** error, const char* types, const ParameterValue* values);

    std::shared_ptr<const ProfileData> data_;
    ObjRef<IProfile> profile_;
    ObjRef<IHost> host_;
    ObjRef<IParameterSet> params_;
    std::unique_ptr<ScriptBridge> bridge_;
    std::unique_ptr<ScriptRuntime> runtime_;
    bool prepared_ = false;
};

class StrategyInstanceImpl : public TAddRefImpl<IStrategyInstance>, private InstanceCore {
public:
    StrategyInstanceImpl(std::shared_ptr<const ProfileData> data, IProfile* profile, IHost* host,
                         IPriceStream* bid, IPriceStream* ask);
    bool init(ObjRef<IParameterSet> params, IError** error);

    IProfile* profile() const override { return profile_.get(); }
    IHost* host() const override { return host_.get(); }
    IParameterSet* parameters() const override { return params_.get(); }
    int objectType() const override { return OBJECT_STRATEGY; }
    bool prepare(IError** error) override { return prepareOnce(error); }
    bool update(IError** error) override;
    int asyncOperationFinished(int cookie, IError** error, const char* types,
                               const ParameterValue* values) override {
        return finishAsync(cookie, error, types, values);
    }
    IPriceStream* bid() const override { return bid_.get(); }
    IPriceStream* ask() const override { return ask_.get(); }

protected:
    ~StrategyInstanceImpl() override;

private:
    ObjRef<IPriceStream> bid_;
    ObjRef<IPriceStream> ask_;
};

class IndicatorInstanceImpl : public TAddRefImpl<IIndicatorInstance>, private InstanceCore {
public:
    IndicatorInstanceImpl(std::shared_ptr<const ProfileData> data, IProfile* profile, IHost* host,
                          IPriceStream* source);
    bool init(ObjRef<IParameterSet> params, IError** error);

    IProfile* profile() const override { return profile_.get(); }
    IHost* host() const override { return host_.get(); }
    IParameterSet* parameters() const override { return params_.get(); }
    int objectType() const override { return OBJECT_INDICATOR; }
    bool prepare(IError** error) override { return prepareOnce(error); }
    // Computes the elements the source gained since the last update, and the
    // last one again unless the source is a tick stream (a bar still forming
    // changes).
    bool update(IError** error) override;
    int asyncOperationFinished(int cookie, IError** error, const char* types,
                               const ParameterValue* values) override {
        return finishAsync(cookie, error, types, values);
    }
    IPriceStream* source() const override { return source_.get(); }
    const char* idText() const override { return idText_.c_str(); }
    int outputCount() const override { return static_cast<int>(outputs_.size()); }
    IPriceStream* output(int i) const override;
    const char* outputName(int i) const override;

protected:
    ~IndicatorInstanceImpl() override;

private:
    ObjRef<IPriceStream> source_;
    std::vector<ObjRef<MemoryStream>> outputs_;
    std::string idText_;
    int computed_ = 0;
};

}  // namespace orvane3
