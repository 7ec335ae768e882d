#pragma once
// Errors, message quoting, number parsing and attribute readers of the TMX reader (internal).
#include <pugixml.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine::tmx::detail {

// Every failure of the reader; parseTMX turns it into the error text.
struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& message);

// One line of at most 64 characters (and "..."), control characters as '?'.
std::string quoted(std::string_view s);
std::string_view trim(std::string_view s);
std::optional<double> parseDouble(std::string_view text);
// Integers; "32.0" and "1e3" give their whole-number part.
std::optional<int64_t> parseInteger(std::string_view text);
// Truncation toward zero into int's range, as Value::asInt does.
int truncToInt(double v);

// "<element>" or "<element> 'owner'", for messages.
std::string where(const std::string& element, const std::string& owner);
// Attribute values, `def` when absent; an unreadable value fails, naming `ctx`.
int64_t intAttr(pugi::xml_node node, const char* name, int64_t def, const std::string& ctx);
double doubleAttr(pugi::xml_node node, const char* name, double def, const std::string& ctx);
// False only for "0" and "false".
bool boolAttr(pugi::xml_node node, const char* name, bool def);

} // namespace engine::tmx::detail
