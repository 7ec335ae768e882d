#pragma once
#include <string>

// A picture name made from a pattern such as "%s1.png" with `name` in place of its "%s".
inline std::string frameName(const std::string& pattern, const std::string& name) {
    std::string result = pattern;
    if (size_t at = result.find("%s"); at != std::string::npos) result.replace(at, 2, name);
    return result;
}
