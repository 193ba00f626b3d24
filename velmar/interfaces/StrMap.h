#pragma once
#include <map>
#include <string>

// Text to text, e.g. the values of one order request as given to the order logger.
typedef std::map<std::string, std::string> StrMap;
