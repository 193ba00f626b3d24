#pragma once
class IInstrumentInfo;
class IInstrumentsProvider;

// One trading account. Never deleted through this interface (no virtual destructor).
class IAccountData {
public:
    // How positions are kept on the account.
    enum EMaintenanceType {
        MAINTENANCE_FIFO = 0,
        MAINTENANCE_HEDGING = 1,
        MAINTENANCE_NETTING = 2,
    };
    // The account's base unit size.
    enum EAccountLotSize {
        LOT_SIZE_OTHER = -1,
        LOT_SIZE_1K = 0,
        LOT_SIZE_10K = 1,
        LOT_SIZE_100K = 2,
    };

    virtual const char* getAccountName() = 0;
    virtual const char* getCurrency() = 0;
    virtual int getMaintenanceType() = 0;
    virtual int getLotSize() = 0;
    virtual IInstrumentsProvider* getInstruments() = 0;
    virtual void addInstrument(IInstrumentInfo* instrument) = 0;
    virtual double getBalance() = 0;

protected:
    IAccountData() = default;
    IAccountData(const IAccountData&) = delete;
    IAccountData& operator=(const IAccountData&) = delete;
    ~IAccountData() = default;
};
