#pragma once

// Receives the ticks of the instruments it subscribed to, on the thread that
// produced the tick (a broker thread, or the strategy thread after marshalling).
class RawPriceListener {
public:
    virtual ~RawPriceListener() = default;
    // `flag` is 0 in every tick of this system. `time` is an OLE date in UTC;
    // `volume` is a whole number carried as a double.
    virtual void onPriceChanged(const char* instrument, int flag, double bid, double ask,
                                double time, double volume) = 0;

protected:
    RawPriceListener() = default;
    RawPriceListener(const RawPriceListener&) = delete;
    RawPriceListener& operator=(const RawPriceListener&) = delete;
};
