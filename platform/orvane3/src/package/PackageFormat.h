#pragma once
// Parsing of the package text format (docs/packages.md).

#include <string>
#include <vector>

namespace orvane3 {
namespace package {

struct PackageEntry {
    std::string path;   // inside the package, e.g. "strategies/ma_cross.lua"
    int language = 0;
    int objectType = 0;
    std::string text;
    int firstLine = 0;  // line of the package where the script's text begins
};

struct ParsedPackage {
    std::string name;
    std::string version;
    std::string description;
    std::vector<PackageEntry> entries;
};

// false with `line` (1-based) and `message` (beginning "bad_package: ") on the
// first fault.
bool parsePackage(const std::string& text, ParsedPackage& out, int& line, std::string& message);

}  // namespace package
}  // namespace orvane3
