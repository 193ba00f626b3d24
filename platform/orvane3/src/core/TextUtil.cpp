/*
 * Case-insensitive comparison, case conversion and wildcard matching, byte by byte. Each character
 * is cast to unsigned char before tolower or toupper, so bytes above 127 are valid arguments, and
 * they change case only as the current locale allows.
 */
#include "core/TextUtil.h"

#include <cctype>

namespace orvane3 {
namespace text {

bool iequals(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Matches greedily and, on a mismatch, goes back to the last '*' and lets it take one more
// character. E.g. "*.lua" on "a.lua": the star first takes nothing, 'a' fails against '.', so the
// star takes "a" and the rest matches.
bool maskMatch(const std::string& mask, const std::string& name) {
    size_t m = 0, n = 0, star = std::string::npos, mark = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' ||
                                std::tolower(static_cast<unsigned char>(mask[m])) ==
                                    std::tolower(static_cast<unsigned char>(name[n])))) {
            ++m;
            ++n;
        } else if (m < mask.size() && mask[m] == '*') {
            star = m++;
            mark = n;
        } else if (star != std::string::npos) {
            m = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    // Trailing stars match nothing, so "abc*" accepts "abc"; an empty mask accepts only an empty
    // name.
    return m == mask.size();
}

}  // namespace text
}  // namespace orvane3
