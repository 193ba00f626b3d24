#pragma once
class PriceSource;

class PriceSourceProvider {
public:
    virtual ~PriceSourceProvider() = default;
    // Finds or creates the source of an instrument and timeframe; null when it cannot.
    virtual PriceSource* getPriceSource(const char* instrument, const char* timeframe) = 0;

protected:
    PriceSourceProvider() = default;
    PriceSourceProvider(const PriceSourceProvider&) = delete;
    PriceSourceProvider& operator=(const PriceSourceProvider&) = delete;
};
