/*
 * Parses the package text in three passes over its lines. First comes the magic line with version
 * 1, then optional package headers, then file blocks closed by "=== END". Each block is an "===
 * FILE path" line, Key: value headers up to "---", and the script text up to the next line
 * beginning "=== ". Parsing stops at the first fault through the fail lambda, which sets the
 * 1-based line and the message; entries already appended to out stay there.
 */
#include "package/PackageFormat.h"

#include <set>

#include "orvane3/FileSystemAccessor.h"

namespace orvane3 {
namespace package {

namespace {

const char kMagic[] = "ORVANE-PACKAGE";
const char kFile[] = "=== FILE ";
const char kEnd[] = "=== END";

bool startsWith(const std::string& s, const char* prefix) {
    return s.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

std::string trim(const std::string& s) {
    // Only spaces and tabs are trimmed; an all-blank string gives "".
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

std::string lower(std::string s) {
    // Lowers ASCII letters only; every other byte passes unchanged.
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

// "Key: value" → key (lower case) and value; false without a colon.
bool header(const std::string& line, std::string& key, std::string& value) {
    size_t colon = line.find(':');
    // A colon at position 0 means there is no key. "Type : Indicator" gives key "type" and value
    // "Indicator"; the value keeps its case and any later colons.
    if (colon == std::string::npos || colon == 0) return false;
    key = lower(trim(line.substr(0, colon)));
    value = trim(line.substr(colon + 1));
    return !key.empty();
}

// Relative, '/'-separated, no empty, "." or ".." part, no backslash.
bool validPath(const std::string& p) {
    // A leading '/' and any backslash are rejected up front, then every empty, "." or ".." part.
    // So "a//b" and "a/" fail as well as "../a".
    if (p.empty() || p[0] == '/' || p.find('\\') != std::string::npos) return false;
    size_t i = 0;
    while (i <= p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos) j = p.size();
        std::string part = p.substr(i, j - i);
        if (part.empty() || part == "." || part == "..") return false;
        i = j + 1;
    }
    return true;
}

bool endsWith(const std::string& s, const char* suffix) {
    size_t n = std::char_traits<char>::length(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

}  // namespace

bool parsePackage(const std::string& text, ParsedPackage& out, int& line, std::string& message) {
    std::vector<std::string> lines;
    size_t i = 0;
    // A final '\n' does not add an empty last line, and the '\r' before each '\n' is dropped, so
    // CRLF packages parse the same.
    while (i < text.size()) {
        size_t j = text.find('\n', i);
        if (j == std::string::npos) j = text.size();
        std::string l = text.substr(i, j - i);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
        i = j + 1;
    }
    auto fail = [&](size_t index, const std::string& why) {
        line = static_cast<int>(index) + 1;
        message = "bad_package: " + why;
        return false;
    };
    if (lines.empty() || !startsWith(lines[0], kMagic))
        return fail(0, std::string("not a package (the first line must be \"") + kMagic + " 1\")");
    // sizeof kMagic - 1 is the magic's length without its null, so the rest of the first line,
    // once trimmed, must be exactly "1".
    if (trim(lines[0].substr(sizeof kMagic - 1)) != "1")
        return fail(0, "unsupported package version \"" + trim(lines[0].substr(sizeof kMagic - 1)) + "\"");

    // Package headers run until the first line beginning "=== ". Blank lines and lines starting
    // with '#' are skipped, and keys other than name, version and description are accepted and
    // ignored.
    size_t n = 1;
    // package headers
    for (; n < lines.size() && !startsWith(lines[n], "=== "); ++n) {
        const std::string& l = lines[n];
        if (trim(l).empty() || l[0] == '#') continue;
        std::string key, value;
        if (!header(l, key, value)) return fail(n, "expected \"Key: value\" or \"=== FILE path\"");
        if (key == "name") out.name = value;
        else if (key == "version") out.version = value;
        else if (key == "description") out.description = value;
        // other keys are for people and later versions
    }
    std::set<std::string> seen;
    bool ended = false;
    while (n < lines.size() && !ended) {
        const std::string& l = lines[n];
        if (l == kEnd) {
            ended = true;
            ++n;
            break;
        }
        if (!startsWith(l, kFile)) return fail(n, "expected \"=== FILE path\" or \"=== END\"");
        PackageEntry entry;
        // The path is the trimmed rest of the "=== FILE " line. fileLine keeps that index so that
        // faults found after the headers point back to it.
        entry.path = trim(l.substr(sizeof kFile - 1));
        size_t fileLine = n;
        if (!validPath(entry.path))
            return fail(n, "invalid script path \"" + entry.path + "\" (relative, no \"..\")");
        if (!seen.insert(entry.path).second) return fail(n, "script \"" + entry.path + "\" appears twice");
        // The extension gives a default language, or -1 when it is neither .js nor .lua. A
        // Language header below overrides it in either direction.
        entry.language = endsWith(entry.path, ".js") ? LANGUAGE_JAVASCRIPT
                         : endsWith(entry.path, ".lua") ? LANGUAGE_LUA : -1;
        bool typed = false;
        // Header values are compared case-insensitively, and running out of lines before "---" is
        // a fault.
        for (++n;; ++n) {
            if (n >= lines.size()) return fail(fileLine, "the headers of \"" + entry.path + "\" have no \"---\" line");
            const std::string& h = lines[n];
            if (h == "---") break;
            if (trim(h).empty() || h[0] == '#') continue;
            std::string key, value;
            if (!header(h, key, value)) return fail(n, "expected \"Key: value\" or \"---\"");
            if (key == "type") {
                std::string v = lower(value);
                if (v == "indicator") entry.objectType = OBJECT_INDICATOR;
                else if (v == "strategy") entry.objectType = OBJECT_STRATEGY;
                else return fail(n, "unknown type \"" + value + "\" (indicator or strategy)");
                typed = true;
            } else if (key == "language") {
                std::string v = lower(value);
                if (v == "lua") entry.language = LANGUAGE_LUA;
                else if (v == "javascript" || v == "js") entry.language = LANGUAGE_JAVASCRIPT;
                else return fail(n, "unknown language \"" + value + "\" (lua or javascript)");
            }
        }
        if (!typed) return fail(fileLine, "script \"" + entry.path + "\" has no \"Type:\" header");
        if (entry.language < 0)
            return fail(fileLine, "script \"" + entry.path + "\" needs a \"Language:\" header or a .lua or .js name");
        entry.firstLine = static_cast<int>(n) + 2;
        // Every text line gets its '\n' back, including the last. Any line beginning "=== " ends
        // the text, so a script cannot hold such a line.
        for (++n; n < lines.size() && !startsWith(lines[n], "=== "); ++n) entry.text += lines[n] + "\n";
        out.entries.push_back(std::move(entry));
    }
    // Reaching the end of the lines without "=== END" is reported at the last line.
    if (!ended) return fail(lines.size() - 1, "no \"=== END\" line: the package is cut short");
    // Only blank lines may follow "=== END".
    for (; n < lines.size(); ++n) {
        if (!trim(lines[n]).empty()) return fail(n, "text after \"=== END\"");
    }
    if (out.entries.empty()) return fail(0, "the package holds no script");
    return true;
}

}  // namespace package
}  // namespace orvane3
