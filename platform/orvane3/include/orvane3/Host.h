#pragma once
// What the engine asks of its surroundings. The application implements IHost
// (usually by deriving BaseHostImpl, which supplies the generic operations);
// every instance calls its host on the thread that prepares or updates it.
//
// Asynchronous operations carry the engine's cookie; their completion comes
// back through IInstance::asyncOperationFinished with that cookie:
//   history (getHistory, getHistory1, extendHistory, getSyncHistory): "BS"
//     (success, error text); timer: "B" (true) once per period; trading events:
//     "SSSS" (table, id, detail 1, detail 2); orders (ITerminal): "BS".
// Failures are reported in the error slot (usually stage 4, code 10000).

#include "orvane3/Instance.h"
#include "orvane3/Object.h"
#include "orvane3/PriceStream.h"
#include "orvane3/Terminal.h"
#include "orvane3/TradingTable.h"
#include "orvane3/Values.h"

namespace orvane3 {

class IPathManager;

// Handed to IHost::setupVm so the host can shape a script runtime.
class IVmSettingsCallback : public IObjectNoRef {
public:
    ORVANE3_INTERFACE(IObjectNoRef, 0x6f7276616e653308ULL, 0x0000000000000001ULL)

    // Where "$(app_path)"-style paths of the script come from; null: none.
    virtual void setPathManager(IPathManager* pathManager) = 0;
};

class IHost : public IObject {
public:
    ORVANE3_INTERFACE(IObject, 0x6f7276616e653308ULL, 0x0000000000000002ULL)

    // Script reflection (host members a script may look up). Generic.
    virtual int findMember(const char* name) = 0;
    virtual bool invoke(int member, const ParameterValue* args, int count, ParameterValue& result,
                        IError** error) = 0;
    virtual bool isArray(int member) = 0;

    virtual void trace(IObject* caller, const char* text) = 0;
    virtual void tracef(IObject* caller, const char* format, ...)
        __attribute__((format(printf, 3, 4))) = 0;
    virtual const char* name() = 0;
    virtual int version() = 0;

    virtual ITradingTable* getTradingTable(const char* table, IError** error) = 0;  // new ref
    virtual ITerminal* getTerminal() = 0;                                          // new ref
    virtual void setupVm(int language, int objectType, IVmSettingsCallback* callback, int vmType,
                         void* vmHandle) = 0;
    // The instance is going away: forget what was kept for it.
    virtual void releaseCaller(IInstance* instance) = 0;

    // `stream` receives a new reference to a stream that fills when the
    // history arrives (completion "BS").
    virtual bool getHistory(IInstance* instance, int cookie, const char* instrument,
                            const char* timeframe, double from, double to, bool bid,
                            IPriceStream** stream, IError** error) = 0;
    virtual bool extendHistory(IInstance* instance, int cookie, IPriceStream* stream, double from,
                               double to, IError** error) = 0;
    virtual bool getSyncHistory(IIndicatorInstance* instance, const char* instrument,
                                const char* timeframe, bool bid, int reserved1, int reserved2,
                                int cookie, IPriceStream** stream, IError** error) = 0;
    virtual bool getTradingDayOffset(int& hours, IError** error) = 0;
    virtual bool getTradingWeekOffset(int& offset, IError** error) = 0;
    virtual bool getAskPrice(IInstance* instance, const char* instrument, double& price,
                             IError** error) = 0;
    virtual bool getBidPrice(IInstance* instance, const char* instrument, double& price,
                             IError** error) = 0;
    // Zones are the codes scripts use (host.convertTime); the host maps them
    // to DateUtil zones.
    virtual bool convertTime(int fromZone, int toZone, double date, double& result,
                             IError** error) = 0;
    virtual bool getTradingProperty(const char* property, const char* instrument,
                                    const char* account, ParameterValue& value,
                                    IError** error) = 0;
    virtual bool attachTextToChart(IIndicatorInstance* instance, const char* text,
                                   IError** error) = 0;
    virtual bool attachOutputToChart(IIndicatorInstance* instance, const char* text,
                                     IError** error) = 0;
    // A host-wide setting by name (e.g. chart defaults); false when unknown.
    virtual bool getProperty(const char* name, ParameterValue& value, IError** error) = 0;
    virtual bool addCommand(IInstance* instance, int command, const char* name,
                            const char* description, IError** error) = 0;
    virtual bool getServerTime(double& date, IError** error) = 0;
    virtual bool killTimer(IInstance* instance, int timerId, IError** error) = 0;
    virtual bool prompt(IInstance* instance, const char* text, ParameterValue& answer,
                        IError** error) = 0;
    virtual bool isTableFilled(IInstance* instance, const char* table, bool& filled,
                               IError** error) = 0;
    virtual bool setStatus(IIndicatorInstance* instance, const char* status, IError** error) = 0;
    virtual bool setTimer(IInstance* instance, int cookie, int seconds, int& timerId,
                          IError** error) = 0;
    // The strategy asks to be stopped.
    virtual bool stop(IStrategyInstance* instance, IError** error) = 0;
    // `kind` is a table name: "orders", "trades" or "offers".
    virtual bool subscribeTradingEvents(IInstance* instance, int cookie, const char* kind,
                                        IError** error) = 0;
    virtual bool unsubscribeTradingEvents(IInstance* instance, const char* kind,
                                          IError** error) = 0;
    virtual bool sendMessage(IInstance* instance, const char* target, const char* text,
                             IError** error) = 0;
    // Index of the element of `stream` at or before `date` (-1 before the first).
    virtual int calculatePositionOfDate(IPriceStream* stream, double date) = 0;
    // Date of element `position`, extrapolated by the bar size past the end.
    virtual double calculateDate(IPriceStream* stream, int position) = 0;
    virtual bool getHistory1(IInstance* instance, int cookie, const char* instrument,
                             const char* timeframe, int count, double to, bool bid,
                             IPriceStream** stream, IError** error) = 0;
    virtual IInstance* getIndicatorOwner(IIndicatorInstance* instance) = 0;
    virtual bool isReadyForTrade(IInstance* instance, bool& ready, IError** error) = 0;
    virtual int createFont(const char* face, int size, int style) = 0;
    virtual bool deleteFont(int font) = 0;
};

// IHost with the generic operations supplied; an application host derives
// from it and implements the rest. Reference counted, count 1 at creation.
class BaseHostImpl : public TAddRefImpl<IHost> {
public:
    // No reflection members.
    int findMember(const char* name) override;
    bool invoke(int member, const ParameterValue* args, int count, ParameterValue& result,
                IError** error) override;
    bool isArray(int member) override;
    // Formats and hands the text to trace().
    void tracef(IObject* caller, const char* format, ...) override
        __attribute__((format(printf, 3, 4)));
    int version() override;
    void releaseCaller(IInstance* instance) override;
    // Read the "Ask"/"Bid" cell of the "offers" table row whose "Instrument" is
    // the instrument.
    bool getAskPrice(IInstance* instance, const char* instrument, double& price,
                     IError** error) override;
    bool getBidPrice(IInstance* instance, const char* instrument, double& price,
                     IError** error) override;
    // A console host has nobody to ask: error "prompt_not_supported".
    bool prompt(IInstance* instance, const char* text, ParameterValue& answer,
                IError** error) override;
    bool sendMessage(IInstance* instance, const char* target, const char* text,
                     IError** error) override;
    int calculatePositionOfDate(IPriceStream* stream, double date) override;
    double calculateDate(IPriceStream* stream, int position) override;
    IInstance* getIndicatorOwner(IIndicatorInstance* instance) override;
    int createFont(const char* face, int size, int style) override;
    bool deleteFont(int font) override;

protected:
    ~BaseHostImpl() override = default;

private:
    bool offerPrice(const char* instrument, const char* column, double& price, IError** error);
};

}  // namespace orvane3
