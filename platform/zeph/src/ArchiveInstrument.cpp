/*
 * Reads the archive's instruments file into a list of instrument descriptions, and turns an
 * instrument name into the path of its minute-bar file. readInstrumentsFile goes line by line,
 * skips blank and comment lines, splits each line into fields and lets parseLine check them before
 * filling a record. A malformed line or a repeated name stops the whole read, and the caller's
 * list is replaced only when the whole file was accepted.
 */
#include "ArchiveInstrument.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>

#include "TextFields.h"

namespace zeph {

namespace {

const size_t kFieldCount = 7;   // name,currency,type,precision,point_size,margin,multiplier

bool parseLine(const std::vector<std::string>& f, InstrumentData& d, std::string& why) {
    // The checks run in field order, and only the first failure sets `why`; the upper bounds keep
    // every value inside int, so the casts below lose nothing.
    if (f.size() != kFieldCount) {
        why = "expected 7 fields, found " + std::to_string(f.size());
        return false;
    }
    long type = 0, precision = 0, margin = 0, multiplier = 0;
    double point = 0;
    if (f[0].empty()) why = "empty name";
    else if (f[1].empty()) why = "empty currency";
    else if (!text::parseInt(f[2], type) || type < 1 || type > 1000) why = "bad type '" + f[2] + "'";
    else if (!text::parseInt(f[3], precision) || precision < 0 || precision > 10)
        why = "bad precision '" + f[3] + "'";
    else if (!text::parseDouble(f[4], point) || point <= 0) why = "bad point size '" + f[4] + "'";
    else if (!text::parseInt(f[5], margin) || margin < 0 || margin > 1000000000)
        why = "bad margin '" + f[5] + "'";
    else if (!text::parseInt(f[6], multiplier) || multiplier < 1 || multiplier > 1000000000)
        why = "bad contract multiplier '" + f[6] + "'";
    if (!why.empty()) return false;
    d.name = f[0];
    d.currency = f[1];
    d.type = static_cast<int>(type);
    d.precision = static_cast<int>(precision);
    d.pointSize = point;
    d.margin = static_cast<int>(margin);
    d.contractMultiplier = static_cast<int>(multiplier);
    return true;
}

// Keeps letters, digits and '-'; anything else (the '/' of a pair, dots that
// could climb out of the folder) becomes '_'.
std::string fileNameOf(const std::string& instrument) {
    std::string out = instrument;
    for (char& c : out) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-';
        if (!keep) c = '_';
    }
    return out;
}

}  // namespace

std::string instrumentsPath(const std::string& dir) { return dir + "/instruments.csv"; }

std::string minuteBarsPath(const std::string& dir, const std::string& instrument) {
    // For dir "/data" and instrument "EUR/USD" this gives "/data/m1/EUR_USD.csv".
    return dir + "/m1/" + fileNameOf(instrument) + ".csv";
}

bool readInstrumentsFile(const std::string& path, std::vector<InstrumentData>& out,
                         std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read instruments file " + path + ": " + std::strerror(errno);
        return false;
    }
    std::vector<InstrumentData> list;
    std::set<std::string> names;
    std::string line;
    // number counts every line, blank and comment lines included, so a message points at the line
    // a reader sees in the file.
    for (int number = 1; std::getline(in, line); ++number) {
        text::stripCr(line);
        if (text::isBlankOrComment(line)) continue;
        InstrumentData d;
        std::string why;
        if (!parseLine(text::splitFields(line), d, why)) {
            error = "malformed instruments file " + path + ":" + std::to_string(number) + ": " + why;
            return false;
        }
        // insert reports false for a name already seen, and the read then fails as a whole, so
        // neither occurrence is kept.
        if (!names.insert(d.name).second) {
            error = "malformed instruments file " + path + ":" + std::to_string(number) +
                    ": instrument " + d.name + " listed twice";
            return false;
        }
        list.push_back(std::move(d));
    }
    // getline stops at end of file and on a read error alike; only bad() tells a failed read from
    // a normal end.
    if (in.bad()) {
        error = "cannot read instruments file " + path;
        return false;
    }
    // Swapping only here leaves `out` untouched on every failure; an empty file yields an empty
    // list and true.
    out.swap(list);
    return true;
}

}  // namespace zeph
