// Errors, message quoting, number parsing and attribute readers of the TMX reader.
#include "engine/tmx/TMXParseText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace engine::tmx::detail {

void fail(const std::string& message) {
    throw ParseError(message);
}

std::string quoted(std::string_view s) {
    // Keeps messages one line and short even for hostile input.
    std::string out;
    // The cast matters where char is signed: the bytes of UTF-8 letters would be negative there
    // and turn into '?'.
    for (char c : s.substr(0, 64))
        out += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
    if (s.size() > 64) out += "...";
    return out;
}

std::string_view trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && std::strchr(" \t\r\n", s[b]))
        ++b;
    while (e > b && std::strchr(" \t\r\n", s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

std::optional<double> parseDouble(std::string_view text) {
    text = trim(text);
    // Empty text must be refused here, because strtod would consume nothing and the end check
    // below would accept it as 0.
    if (text.empty() || text.size() > 64) return std::nullopt;
    // strtod needs a terminating zero, which a view into a longer text lacks, such as one
    // coordinate of a point list.
    std::string copy(text);
    char* end = nullptr;
    double v = std::strtod(copy.c_str(), &end);
    // Refuses trailing text such as "12px", as well as "inf", "nan" and overflow such as "1e999".
    if (end != copy.c_str() + copy.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int64_t> parseInteger(std::string_view text) {
    text = trim(text);
    if (text.empty()) return std::nullopt;
    std::string_view digits = text;
    // from_chars does not accept a leading plus sign.
    if (digits[0] == '+') digits.remove_prefix(1);
    int64_t v = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // Counts only if the whole text was read; "32.0" stops at the point and goes on to the reading
    // as a double.
    if (ec == std::errc() && ptr == digits.data() + digits.size()) return v;
    // "32.0", "1e3": whole-number part, as Tiled's own reader does through toDouble
    auto d = parseDouble(text);
    // The limit lies a little below 2^63 (about 9.22e18), so the cast to int64_t is defined.
    if (!d || std::fabs(*d) > 9e18) return std::nullopt;
    return int64_t(*d);
}

int truncToInt(double v) {
    // NaN would fail both range checks, and casting it to int is undefined.
    if (std::isnan(v)) return 0;
    // The limits are tested before the cast, which is undefined out of range: 3e9 gives
    // 2147483647, and -2.7 gives -2.
    if (v >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return int(v);
}

std::string where(const std::string& element, const std::string& owner) {
    return owner.empty() ? "<" + element + ">" : "<" + element + "> '" + quoted(owner) + "'";
}

int64_t intAttr(pugi::xml_node node, const char* name, int64_t def, const std::string& ctx) {
    pugi::xml_attribute a = node.attribute(name);
    // The default stands for an absent attribute only; one that is present but empty fails below.
    if (!a) return def;
    auto v = parseInteger(a.value());
    if (!v)
        fail("Invalid value '" + quoted(a.value()) + "' for attribute '" + name + "' of " + ctx);
    return *v;
}

double doubleAttr(pugi::xml_node node, const char* name, double def, const std::string& ctx) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) return def;
    auto v = parseDouble(a.value());
    if (!v)
        fail("Invalid value '" + quoted(a.value()) + "' for attribute '" + name + "' of " + ctx);
    return *v;
}

bool boolAttr(pugi::xml_node node, const char* name, bool def) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) return def;
    std::string_view v = trim(a.value());
    // Other text counts as true, even an empty value.
    return !(v == "0" || v == "false");
}

} // namespace engine::tmx::detail
