#pragma once
// One instrument of the archive as the instruments file describes it, and the
// reading of that file.

#include <memory>
#include <string>
#include <vector>

#include "zeph/ZephInstruments.h"

namespace zeph {

struct InstrumentData {
    std::string name;
    std::string currency;
    int type = 0;
    int precision = 0;
    double pointSize = 0;
    int margin = 0;
    int contractMultiplier = 0;
};

// Immutable once made, so any thread may read it without a lock.
class ArchiveInstrument : public IZephInstrument {
public:
    explicit ArchiveInstrument(InstrumentData d) : d_(std::move(d)) {}
    ~ArchiveInstrument() override = default;

    const char* getName() const override { return d_.name.c_str(); }
    const char* getCurrency() const override { return d_.currency.c_str(); }
    int getType() const override { return d_.type; }
    int getPrecision() const override { return d_.precision; }
    double getPointSize() const override { return d_.pointSize; }
    int getMargin() const override { return d_.margin; }
    int getContractMultiplier() const override { return d_.contractMultiplier; }

private:
    const InstrumentData d_;
};

// The instruments file of the archive directory `dir`, its path and the name
// of an instrument's minute-bar file.
std::string instrumentsPath(const std::string& dir);
std::string minuteBarsPath(const std::string& dir, const std::string& instrument);

// Reads the instruments file at `path`. false with a message naming the file
// (and the line) when it cannot be read or a line is malformed.
bool readInstrumentsFile(const std::string& path, std::vector<InstrumentData>& out,
                         std::string& error);

}  // namespace zeph
