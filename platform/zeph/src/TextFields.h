#pragma once
// Reading the archive's text files: comma-separated fields, strict numbers and
// UTC dates. Every parser answers false on anything it does not fully accept.

#include <string>
#include <vector>

namespace zeph {
namespace text {

// Fields of one line, each trimmed of blanks.
std::vector<std::string> splitFields(const std::string& line);
// true for a blank line or a comment (first non-blank character '#').
bool isBlankOrComment(const std::string& line);
// Strips a trailing carriage return (files written on other systems).
void stripCr(std::string& line);

bool parseInt(const std::string& s, long& out);
// Finite numbers only.
bool parseDouble(const std::string& s, double& out);

// A UTC date: "YYYY-MM-DD HH:MM[:SS]", the same with 'T' for the blank and an
// optional trailing 'Z', or a number of days since 1899-12-30 00:00. Answers
// milliseconds since 1970-01-01 00:00 UTC. Years 1900..9999.
bool parseDate(const std::string& s, long long& unixMs);

// Days since 1899-12-30 (fraction: time of day) <-> milliseconds since 1970,
// rounded to the millisecond.
long long oleToUnixMs(double ole);
double unixMsToOle(long long ms);

}  // namespace text
}  // namespace zeph
