#pragma once
// Text conversions, splitting and URL parsing shared by the whole program.
// Stateless; every operation is safe from any thread.
#include <map>
#include <string>
#include <vector>

class StringUtil {
public:
    StringUtil() = delete;

    // atoi of the text: leading digits, 0 when there are none.
    static int parseInt(const std::string& text);
    static void int2String(int value, std::string& out);
    // "%f" when the value has a fraction, "%e" when it is whole but does not fit
    // an int, otherwise the whole number with "%d".
    static void double2String(double value, std::string& out);
    // Appends every piece between separators (empty ones too) to `out`, which is
    // not cleared; answers the number of pieces appended (at least one).
    static int splitString(const std::string& text, char separator, std::vector<std::string>& out);
    // Upper-case copy in the default locale; empty for null.
    static std::string toUpper(const char* text);
    static std::string toUpper(const std::string& text);
    // Replaces every occurrence left to right; inserted text is not scanned again.
    // Answers whether the pattern occurred. An empty pattern never occurs.
    static bool replaceString(std::string& text, const std::string& pattern, const std::string& replacement);
    // replaceString for every entry in key order, each on the previous result;
    // answers how many patterns occurred.
    static int replaceAll(std::string& text, const std::map<std::string, std::string>& replacements);
    // Assigns, or clears `out` for null.
    static void setString(std::string& out, const char* text);
    static bool empty(const char* text);
    // scheme://host:port/path?query; outputs for parts the URL lacks are left unchanged.
    static void parseURL(const std::string& url, std::string& scheme, std::string& host, int& port,
                         std::string& path, std::string& query);
};
