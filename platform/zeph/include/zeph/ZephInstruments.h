#pragma once
// What the archive offers: its instruments and its timeframes.
//
// Both collections belong to the client (IZeph): they are never released by
// the caller and stay valid as long as the client lives. Every operation is
// safe from any thread. An instrument-update task may replace the content of
// the instrument collection at any time; instruments handed out before stay
// valid (and unchanged) for the client's life, so a caller holding one never
// sees it vanish.

namespace zeph {

enum InstrumentType {
    INSTRUMENT_TYPE_CURRENCY_PAIR = 1,   // other positive codes: any other kind
};

class IZephInstrument {
public:
    // "EUR/USD"
    virtual const char* getName() const = 0;
    // For a currency pair its base currency ("EUR"), for anything else the
    // currency its prices are quoted in.
    virtual const char* getCurrency() const = 0;
    // INSTRUMENT_TYPE_CURRENCY_PAIR or another positive code.
    virtual int getType() const = 0;
    // Digits after the point in a price, and the size of one point (0.0001).
    virtual int getPrecision() const = 0;
    virtual double getPointSize() const = 0;
    // Margin of one contract in the account currency, and contract size.
    virtual int getMargin() const = 0;
    virtual int getContractMultiplier() const = 0;

protected:
    virtual ~IZephInstrument() = default;
};

class IZephInstruments {
public:
    virtual int size() const = 0;
    // Null outside 0..size()-1.
    virtual IZephInstrument* get(int index) const = 0;
    // Null for an unknown or null name. Names are compared exactly.
    virtual IZephInstrument* find(const char* name) const = 0;

protected:
    virtual ~IZephInstruments() = default;
};

class IZephTimeframes {
public:
    virtual int size() const = 0;
    // "m1"; null outside 0..size()-1.
    virtual const char* getName(int index) const = 0;

protected:
    virtual ~IZephTimeframes() = default;
};

}  // namespace zeph
