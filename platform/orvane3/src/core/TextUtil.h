#pragma once
// Small text helpers of the engine.

#include <string>

namespace orvane3 {
namespace text {

bool iequals(const std::string& a, const std::string& b);
std::string upper(std::string s);
std::string lower(std::string s);
// True when `name` matches the mask ("*" any run, "?" one character; case-insensitive).
bool maskMatch(const std::string& mask, const std::string& name);

}  // namespace text
}  // namespace orvane3
