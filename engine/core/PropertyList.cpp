/*
 * Turns XML text into a PropertyList tree and looks entries up in it. parse() finds the root
 * element and passes it to parseNode(), which sends containers to parseDict() or parseArray() and
 * the rest to parseScalar(); the containers call parseNode() again for each child. The first
 * failure sets `error` and ends the whole parse, so no partial tree is returned.
 */
#include "engine/core/PropertyList.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <pugixml.hpp>

namespace engine {

namespace {
// Bounds the recursion, and with it the stack a deeply nested file can use. The root has depth 0.
constexpr int maxDepth = 64;

// The number must reach the end of the text: "12a" and an empty element both fail. 3000000000 fits
// a long long but not an int, so the range test turns it down. errno is cleared first because a
// successful strtoll leaves an old value there.
std::optional<Value> parseInteger(const char* text) {
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max())
        return std::nullopt;
    return Value(static_cast<int>(v));
}

std::optional<Value> parseReal(const char* text) {
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (end == text || *end != '\0') return std::nullopt;
    return Value(v);
}

// Nothing means either an unknown element name or a malformed number; parseNode() reports both as
// a bad element.
std::optional<Value> parseScalar(const pugi::xml_node& node) {
    std::string name = node.name();
    const char* text = node.child_value();
    if (name == "string" || name == "date" || name == "data") return Value(std::string(text));
    if (name == "integer") return parseInteger(text);
    if (name == "real") return parseReal(text);
    if (name == "true") return Value(true);
    if (name == "false") return Value(false);
    return std::nullopt;
}

bool parseNode(const pugi::xml_node& node, int depth, PropertyList& out, std::string& error);

bool parseArray(const pugi::xml_node& node, int depth, PropertyList& out, std::string& error) {
    out = PropertyList(PropertyList::Kind::Array);
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        PropertyList item;
        if (!parseNode(child, depth + 1, item, error)) return false;
        out.append(std::move(item));
    }
    return true;
}

// Keys and values are sibling elements that must alternate, and comments or text between them are
// skipped.
bool parseDict(const pugi::xml_node& node, int depth, PropertyList& out, std::string& error) {
    out = PropertyList(PropertyList::Kind::Dict);
    pugi::xml_node child = node.first_child();
    // Moves `child` on to an element, staying put if it is on one already.
    auto nextElement = [&child] {
        while (child && child.type() != pugi::node_element)
            child = child.next_sibling();
    };
    // For a key "a" followed by an integer 1, the body steps from the key to the integer and
    // parses it, then the loop's own step leaves the integer for the next key.
    for (nextElement(); child; child = child.next_sibling(), nextElement()) {
        if (std::strcmp(child.name(), "key") != 0) {
            error = std::string("expected <key> in <dict>, found <") + child.name() + ">";
            return false;
        }
        std::string key = child.child_value();
        child = child.next_sibling();
        nextElement();
        if (!child) {
            error = "key \"" + key + "\" has no value";
            return false;
        }
        PropertyList item;
        if (!parseNode(child, depth + 1, item, error)) return false;
        out.insert(std::move(key), std::move(item));
    }
    return true;
}

bool parseNode(const pugi::xml_node& node, int depth, PropertyList& out, std::string& error) {
    if (depth > maxDepth) {
        error = "nested too deeply";
        return false;
    }
    std::string name = node.name();
    if (name == "dict") return parseDict(node, depth, out, error);
    if (name == "array") return parseArray(node, depth, out, error);
    if (std::optional<Value> value = parseScalar(node)) {
        out = PropertyList(std::move(*value));
        return true;
    }
    error = "bad <" + name + "> \"" + node.child_value() + "\"";
    return false;
}
} // namespace

std::optional<PropertyList> PropertyList::parse(const std::string& xml, std::string& error) {
    pugi::xml_document document;
    pugi::xml_parse_result result = document.load_buffer(xml.data(), xml.size());
    if (!result) {
        error = std::string("not XML (") + result.description() + ")";
        return std::nullopt;
    }
    pugi::xml_node root = document.document_element();
    // The plist wrapper is optional. Only the first element inside it is read; later ones are
    // ignored.
    if (std::strcmp(root.name(), "plist") == 0) root = root.first_child();
    while (root && root.type() != pugi::node_element)
        root = root.next_sibling();
    if (!root) {
        error = "empty property list";
        return std::nullopt;
    }
    PropertyList tree;
    if (!parseNode(root, 0, tree, error)) return std::nullopt;
    return tree;
}

// Searches in file order, so the first of two equal keys wins, though both count in size(). The
// pointer leads into children_, and a later insert() may invalidate it.
const PropertyList* PropertyList::find(const std::string& key) const {
    for (size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == key) return &children_[i];
    return nullptr;
}

const Value& PropertyList::valueAt(const std::string& key) const {
    // Static, so that the reference returned for a missing key outlives the call.
    static const Value empty;
    const PropertyList* entry = find(key);
    return entry ? entry->value_ : empty;
}

void PropertyList::insert(std::string key, PropertyList item) {
    keys_.push_back(std::move(key));
    children_.push_back(std::move(item));
}

} // namespace engine
