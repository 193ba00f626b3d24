#pragma once
// Price streams: what indicators and strategies read. A stream is a series of
// elements in date order (element 0 the oldest), each with a date (OLE date,
// days since 1899-12-30, in whatever zone its producer uses; the engine's own
// dates are in the engine zone, see DateUtil.h) and open, high, low, close and
// volume. A tick stream answers the tick's price for open, high, low and close.
//
// Streams are not locked: whoever changes the storage behind a stream and
// whoever reads it must serialise (the host does so with its price source lock).

#include <deque>
#include <string>

#include "orvane3/Object.h"

namespace orvane3 {

class IPriceStream : public IObject {
public:
    ORVANE3_INTERFACE(IObject, 0x6f7276616e653350ULL, 0x0000000000000001ULL)

    virtual int size() const = 0;
    // Element accessors answer 0 for an index outside 0..size()-1.
    virtual double date(int i) const = 0;
    virtual double open(int i) const = 0;
    virtual double high(int i) const = 0;
    virtual double low(int i) const = 0;
    virtual double close(int i) const = 0;
    virtual double volume(int i) const = 0;

    virtual const char* instrument() const = 0;
    // The timeframe text ("m1", "H1", ...); "t1" for a tick stream; "" for a
    // computed stream without one.
    virtual const char* barSize() const = 0;
    virtual bool isBid() const = 0;
    virtual bool isTick() const = 0;
    // Digits of the instrument's prices, digits to show values with, pip size.
    virtual int precision() const = 0;
    virtual int displayPrecision() const = 0;
    virtual double pipSize() const = 0;
};

// A stream the engine itself writes, e.g. an indicator's output line. Same
// element layout as a price stream; elements are appended or rewritten.
class IWritableStream : public IPriceStream {
public:
    ORVANE3_INTERFACE(IPriceStream, 0x6f7276616e653350ULL, 0x0000000000000002ULL)

    // Appends an element whose open, high, low and close are all `value`.
    virtual void add(double date, double value) = 0;
    virtual void addBar(double date, double open, double high, double low, double close,
                        double volume) = 0;
    // Rewrites element i (all four prices become `value`); false outside 0..size()-1.
    virtual bool set(int i, double value) = 0;
    virtual bool setBar(int i, double open, double high, double low, double close,
                        double volume) = 0;
    // Keeps the first n elements (n above size(): nothing happens).
    virtual void truncate(int n) = 0;
};

// The engine's writable stream. Starts with one reference owned by its creator.
class MemoryStream : public TAddRefImpl<IWritableStream> {
public:
    // instrument and barSize are copied; null means "".
    MemoryStream(const char* instrument, const char* barSize, bool bid, int precision,
                 double pipSize);
    // The same as `new MemoryStream(...)`.
    static MemoryStream* create(const char* instrument, const char* barSize, bool bid,
                                int precision, double pipSize) {
        return new MemoryStream(instrument, barSize, bid, precision, pipSize);
    }

    int size() const override;
    double date(int i) const override;
    double open(int i) const override;
    double high(int i) const override;
    double low(int i) const override;
    double close(int i) const override;
    double volume(int i) const override;
    const char* instrument() const override { return instrument_.c_str(); }
    const char* barSize() const override { return barSize_.c_str(); }
    bool isBid() const override { return bid_; }
    bool isTick() const override { return false; }
    int precision() const override { return precision_; }
    int displayPrecision() const override { return precision_; }
    double pipSize() const override { return pipSize_; }

    void add(double date, double value) override;
    void addBar(double date, double open, double high, double low, double close,
                double volume) override;
    bool set(int i, double value) override;
    bool setBar(int i, double open, double high, double low, double close,
                double volume) override;
    void truncate(int n) override;

    // Drops the first n elements (all of them when n is size() or more), as an
    // indicator's output does when its bounded source drops its oldest.
    void dropFront(int n);
    // Index of the first element dated at or after `date` (size() when none);
    // the elements must be in date order.
    int lowerBound(double date) const;

protected:
    ~MemoryStream() override = default;

private:
    struct Element {
        double date, open, high, low, close, volume;
    };
    const Element* at(int i) const;

    std::string instrument_;
    std::string barSize_;
    bool bid_;
    int precision_;
    double pipSize_;
    std::deque<Element> elements_;
};

}  // namespace orvane3
