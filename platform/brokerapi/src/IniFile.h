#pragma once
#include <string>
#include <vector>

namespace brokersim {

// A small INI reader that keeps line numbers for messages: "[section name]" headers,
// "key = value" lines, "#" or ";" comments.
struct IniEntry {
  std::string key, value;
  int line;
};

struct IniSection {
  std::string kind, name;  // "[instrument EUR/USD]": kind "instrument", name "EUR/USD"
  int line;
  std::vector<IniEntry> entries;
};

bool parseIni(const std::string& text, std::vector<IniSection>& out, std::string& error);

}  // namespace brokersim
