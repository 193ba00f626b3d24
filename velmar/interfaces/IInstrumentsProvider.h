#pragma once
class IInstrumentInfo;

// An ordered list of instruments. Entries are not owned by the caller.
class IInstrumentsProvider {
public:
    virtual ~IInstrumentsProvider() = default;
    // -1 from the archive's provider while it has no instrument list yet.
    virtual int size() = 0;
    // Throws std::out_of_range for an index outside 0 .. size()-1.
    virtual IInstrumentInfo* get(int index) = 0;
    // First entry whose getName() equals `name` exactly (case-sensitive), else null.
    virtual IInstrumentInfo* find(const char* name) = 0;
    virtual void add(IInstrumentInfo* instrument) = 0;

protected:
    IInstrumentsProvider() = default;
    IInstrumentsProvider(const IInstrumentsProvider&) = delete;
    IInstrumentsProvider& operator=(const IInstrumentsProvider&) = delete;
};
