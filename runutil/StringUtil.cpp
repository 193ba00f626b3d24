/*
 * Static text helpers used across the program: conversion between numbers and text, splitting on
 * one character, upper-casing, pattern replacement and breaking a URL into its parts. No state is
 * kept between calls. Results come back either as return values or through caller-supplied
 * references, and some functions append to those or leave them untouched rather than resetting
 * them. replaceAll is built on replaceString, and the C-string toUpper delegates to the
 * std::string overload.
 */
#include "runutil/StringUtil.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

int StringUtil::parseInt(const std::string& text) { return std::atoi(text.c_str()); }

void StringUtil::int2String(int value, std::string& out) {
    // 16 bytes hold the longest int text: -2147483648 is 11 characters plus the terminator.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    out = buf;
}

void StringUtil::double2String(double value, std::string& out) {
    // A value with a fraction is below 2^52 in magnitude, so "%f" stays short;
    // 512 bytes also hold any "%e" text.
    char buf[512];
    // Infinity counts as whole here because floor leaves it unchanged, so it reaches the "%e"
    // branch.
    if (value != std::floor(value)) {
        std::snprintf(buf, sizeof buf, "%f", value);  // NaN lands here too
    } else if (std::fabs(value) >= 2147483647.0) {
        std::snprintf(buf, sizeof buf, "%e", value);
    } else {
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(value));
    }
    out = buf;
}

int StringUtil::splitString(const std::string& text, char separator, std::vector<std::string>& out) {
    // For "a,,b" split on ',' this appends "a", "" and "b" and answers 3; an empty text appends
    // one empty piece and answers 1.
    int pieces = 0;
    std::string::size_type start = 0;
    for (;;) {
        std::string::size_type pos = text.find(separator, start);
        if (pos == std::string::npos) {
            out.push_back(text.substr(start));
            return pieces + 1;
        }
        out.push_back(text.substr(start, pos - start));
        ++pieces;
        start = pos + 1;
    }
}

std::string StringUtil::toUpper(const char* text) {
    if (!text) return std::string();
    return toUpper(std::string(text));
}

std::string StringUtil::toUpper(const std::string& text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool StringUtil::replaceString(std::string& text, const std::string& pattern, const std::string& replacement) {
    // An empty pattern is found at every position, and since from would never advance the loop
    // would not end.
    if (pattern.empty()) return false;
    std::string::size_type pos = text.find(pattern);
    if (pos == std::string::npos) return false;
    // The result is built in a fresh string and swapped in at the end, so searching always runs on
    // the unchanged text; "aa" with "a" to "ba" gives "baba".
    std::string result;
    std::string::size_type from = 0;
    while (pos != std::string::npos) {
        result.append(text, from, pos - from);
        result += replacement;
        from = pos + pattern.size();
        pos = text.find(pattern, from);
    }
    result.append(text, from, std::string::npos);
    text.swap(result);
    return true;
}

int StringUtil::replaceAll(std::string& text, const std::map<std::string, std::string>& replacements) {
    // This counts patterns, not occurrences: a key found three times adds one.
    int occurred = 0;
    for (const auto& entry : replacements)
        if (replaceString(text, entry.first, entry.second)) ++occurred;
    return occurred;
}

void StringUtil::setString(std::string& out, const char* text) {
    if (text)
        out = text;
    else
        out.clear();
}

bool StringUtil::empty(const char* text) { return !text || !*text; }

void StringUtil::parseURL(const std::string& url, std::string& scheme, std::string& host, int& port,
                          std::string& path, std::string& query) {
    std::string rest = url;
    std::string::size_type pos = rest.find("://");
    if (pos != std::string::npos) {
        scheme = rest.substr(0, pos);
        rest = rest.substr(pos + 3);
    }
    // Only a colon before the path or query announces a port; a colon further on
    // (a time in the query, say) belongs to that part, not to the host.
    bool hasPort = false;
    pos = rest.find_first_of(":/?");
    if (pos != std::string::npos && rest[pos] == ':') {
        host = rest.substr(0, pos);
        rest = rest.substr(pos + 1);
        hasPort = true;
    }
    // Likewise a slash inside the query does not start a path.
    bool hasPath = false;
    pos = rest.find_first_of("/?");
    // When a port was announced, the text up to the slash is the port; otherwise it is the host.
    if (pos != std::string::npos && rest[pos] == '/') {
        if (hasPort)
            port = std::atoi(rest.substr(0, pos).c_str());
        else
            host = rest.substr(0, pos);
        rest = rest.substr(pos);
        hasPath = true;
    }
    std::string before = rest;
    pos = rest.find('?');
    if (pos != std::string::npos) {
        before = rest.substr(0, pos);
        query = rest.substr(pos + 1);
    }
    // Whatever is left before the query goes to the first part still open: path, then port, then
    // host. So "h:8080" gives port 8080 and "h?x=1:2" gives host "h".
    if (hasPath)
        path = before;
    else if (hasPort)
        port = std::atoi(before.c_str());
    else
        host = before;
}
