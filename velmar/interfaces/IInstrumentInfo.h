#pragma once

// One tradable instrument. Never deleted through this interface (no virtual
// destructor): the lists that hold instruments own them for the whole run.
class IInstrumentInfo {
public:
    // The source's type code, passed through as a number; only currency pairs
    // have a fixed code, other codes keep the source's number.
    enum InstrumentType {
        INSTRUMENT_TYPE_CURRENCY_PAIR = 1,
    };

    // The source's own identifier (the broker's offer id).
    virtual const char* getID() = 0;
    // The symbol strategies and the configuration use, e.g. "EUR/USD".
    virtual const char* getName() = 0;
    virtual const char* getContractCurrency() = 0;
    virtual const char* getProfitCurrency() = 0;
    virtual int getInstrumentType() = 0;
    virtual double getUsedMargin() = 0;
    virtual double getBidAdj() = 0;
    virtual double getAskAdj() = 0;
    virtual double getPipSize() = 0;
    virtual int getPrecision() = 0;
    virtual double getContractMultiplier() = 0;

protected:
    IInstrumentInfo() = default;
    IInstrumentInfo(const IInstrumentInfo&) = delete;
    IInstrumentInfo& operator=(const IInstrumentInfo&) = delete;
    ~IInstrumentInfo() = default;
};
