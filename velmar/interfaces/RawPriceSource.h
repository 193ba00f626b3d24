#pragma once
class RawPriceListener;

// Per-instrument registry of tick listeners; keeps non-owning pointers, so a
// listener unsubscribes before it is destroyed. Instrument names match exactly.
class RawPriceSource {
public:
    virtual ~RawPriceSource() = default;
    // False when the listener is already registered for that instrument.
    virtual bool subscribe(const char* instrument, RawPriceListener* listener) = 0;
    // False when the listener was not registered for that instrument.
    virtual bool unsubscribe(const char* instrument, RawPriceListener* listener) = 0;

protected:
    RawPriceSource() = default;
    RawPriceSource(const RawPriceSource&) = delete;
    RawPriceSource& operator=(const RawPriceSource&) = delete;
};
