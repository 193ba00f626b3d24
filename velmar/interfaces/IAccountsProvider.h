#pragma once
class IAccountData;

// An ordered list of accounts. Never deleted through this interface (no virtual
// destructor); entries are not owned by the caller.
class IAccountsProvider {
public:
    virtual int size() = 0;
    // Throws std::out_of_range for an index outside 0 .. size()-1.
    virtual IAccountData* get(int index) = 0;
    // Compares with getAccountName(), exactly; null when none matches.
    virtual IAccountData* find(const char* name) = 0;

protected:
    IAccountsProvider() = default;
    IAccountsProvider(const IAccountsProvider&) = delete;
    IAccountsProvider& operator=(const IAccountsProvider&) = delete;
    ~IAccountsProvider() = default;
};
