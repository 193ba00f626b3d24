/*
 * Parses INI text line by line into sections in file order, each with its key/value entries and
 * the 1-based line each came from. After trimming, blank lines and lines starting with # or ; are
 * skipped. A "[kind name]" header opens a section, and each later key line joins the most recent
 * one. The first bad line stops parsing and returns false with a message naming that line. `out`
 * is cleared on entry, so sections read before the error stay in it.
 */
#include "IniFile.h"

#include <sstream>

namespace brokersim {
namespace {

// Strips spaces, tabs and carriage returns from both ends, so CRLF text reads like LF text; an
// all-blank string yields "".
std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

}  // namespace

bool parseIni(const std::string& text, std::vector<IniSection>& out, std::string& error) {
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  out.clear();
  while (std::getline(in, raw)) {
    ++line;
    std::string s = trim(raw);
    if (s.empty() || s[0] == '#' || s[0] == ';') continue;
    if (s[0] == '[') {
      if (s.back() != ']') {
        error = "line " + std::to_string(line) + ": unclosed section header";
        return false;
      }
      // Splits at the first blank, so "[ instrument EUR/USD ]" gives kind "instrument" and name
      // "EUR/USD". With no blank, the whole inner text is the kind and the name is empty; "[]"
      // fails below.
      std::string inner = trim(s.substr(1, s.size() - 2));
      size_t sp = inner.find_first_of(" \t");
      IniSection sec;
      sec.kind = sp == std::string::npos ? inner : inner.substr(0, sp);
      sec.name = sp == std::string::npos ? "" : trim(inner.substr(sp + 1));
      sec.line = line;
      if (sec.kind.empty()) {
        error = "line " + std::to_string(line) + ": empty section header";
        return false;
      }
      out.push_back(sec);
      continue;
    }
    size_t eq = s.find('=');
    // Splits at the first '=', so a value may itself contain '='. "= x" fails for its empty key,
    // but an empty value is allowed.
    if (eq == std::string::npos || trim(s.substr(0, eq)).empty()) {
      error = "line " + std::to_string(line) + ": expected key = value";
      return false;
    }
    if (out.empty()) {
      error = "line " + std::to_string(line) + ": key outside any section";
      return false;
    }
    out.back().entries.push_back({trim(s.substr(0, eq)), trim(s.substr(eq + 1)), line});
  }
  return true;
}

}  // namespace brokersim
