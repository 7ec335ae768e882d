/*
 * Converts a loosely typed value when it is read. Each reader tries the held types in turn and
 * ends at zero or empty text when nothing is held. Whole numbers taken from floats and text pass
 * through one clamping helper, while truth falls back on the float reading for anything but text.
 */
#include "engine/core/Value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace engine {

namespace {
// Whole-number part of a float, clamped into int's range (NaN reads as 0).
int truncateToInt(double v) {
    if (std::isnan(v)) return 0;
    // Casting a double outside int's range is undefined in C++, so both ends are caught before the
    // cast: 3e9 gives 2147483647.
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
} // namespace

int Value::asInt() const {
    if (auto* i = std::get_if<int>(&data_)) return *i;
    if (auto* f = std::get_if<float>(&data_)) return truncateToInt(*f);
    if (auto* b = std::get_if<bool>(&data_)) return *b ? 1 : 0;
    // strtod takes the leading number and gives 0 when there is none: "12px" reads as 12, "true"
    // as 0.
    if (auto* s = std::get_if<std::string>(&data_))
        return truncateToInt(std::strtod(s->c_str(), nullptr));
    return 0;
}

float Value::asFloat() const {
    if (auto* i = std::get_if<int>(&data_)) return static_cast<float>(*i);
    if (auto* f = std::get_if<float>(&data_)) return *f;
    if (auto* b = std::get_if<bool>(&data_)) return *b ? 1.0f : 0.0f;
    if (auto* s = std::get_if<std::string>(&data_)) return std::strtof(s->c_str(), nullptr);
    return 0;
}

bool Value::asBool() const {
    // Text is judged by its spelling, not its number, so "0.0" is true.
    if (auto* s = std::get_if<std::string>(&data_))
        return !s->empty() && *s != "0" && *s != "false";
    return asFloat() != 0;
}

std::string Value::asString() const {
    if (auto* s = std::get_if<std::string>(&data_)) return *s;
    if (auto* i = std::get_if<int>(&data_)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&data_)) {
        char buf[32];
        // %g keeps six significant digits: 2.0 becomes "2", 1234567 becomes "1.23457e+06".
        std::snprintf(buf, sizeof buf, "%g", *f);
        return buf;
    }
    if (auto* b = std::get_if<bool>(&data_)) return *b ? "true" : "false";
    return {};
}

const Value& valueAt(const ValueMap& map, const std::string& key) {
    // Static, so the reference returned for an absent key stays valid after the call.
    static const Value empty;
    auto it = map.find(key);
    return it == map.end() ? empty : it->second;
}

} // namespace engine
