// Custom properties, objects of object groups and object templates (.tx).
#include "engine/tmx/TMXParser.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace engine::tmx::detail {

namespace {

// Names an object in messages (built only for them).
std::string objectContext(pugi::xml_node node, const std::string& groupName) {
    // An object without an id shows as "?", so the message still has something in that place.
    return "object " + std::string(node.attribute("id").as_string("?")) + " of object group '" +
           quoted(groupName) + "'";
}

} // namespace

// Entries go into out by name, and a later write replaces an earlier one. readObject depends on
// this: it runs the template's element and then the instance's element over the same map, so the
// instance's values win.
void Parser::parseProperties(pugi::xml_node owner, ValueMap& out, const std::string& baseFile,
                             const std::string& prefix, int depth) {
    // The depth comes from the file's own nesting, so this bounds the recursion. The outermost
    // call has depth 0 and each class level adds one, so 16 nested levels pass and the 17th fails.
    if (depth > 16) fail("Class properties nested too deeply");
    for (pugi::xml_node props : owner.children("properties")) {
        for (pugi::xml_node p : props.children("property")) {
            std::string name = prefix + p.attribute("name").as_string();
            std::string type = p.attribute("type").as_string("string");
            pugi::xml_attribute valueAttr = p.attribute("value");
            // A value attribute wins even when it is empty; the element's content is read just
            // when the attribute is absent.
            std::string text = valueAttr ? valueAttr.value() : p.text().get();
            // Charged before the value is stored. The flat 64 makes empty properties count too,
            // and for class members the name already includes the whole "outer.inner." prefix.
            charge(name.size() + text.size() + 64);
            if (type == "int" || type == "object") {
                auto v = parseInteger(text);
                // Unreadable numbers become 0 and out-of-range ones are clamped, so a bad property
                // does not stop the map from loading: "5000000000" is stored as 2147483647.
                int64_t n = v ? std::clamp<int64_t>(*v, std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max())
                              : 0;
                out[name] = Value(int(n));
            } else if (type == "float") {
                auto v = parseDouble(text);
                out[name] = Value(v ? *v : 0.0);
            } else if (type == "bool") {
                std::string_view t = trim(text);
                // The comparison is exact after trimming, so "TRUE" or "yes" is stored as false.
                out[name] = Value(t == "true" || t == "1");
            } else if (type == "class") {
                // flattened: "name.member"; members that the file leaves out keep their defaults
                // (which only the project's type file knows), so they are absent here
                parseProperties(p, out, baseFile, name + ".", depth + 1);
            } else if (type == "file" && !text.empty()) {
                // Resolved here because the base differs by caller: a property read from a
                // template is relative to the template, not to the map. An empty path takes the
                // branch below and stays an empty string.
                out[name] = Value(resolveTMXPath(baseFile, text));
            } else {
                // string (multi-line text is the element's content), color "#aarrggbb"
                out[name] = Value(text);
            }
        }
    }
}

// Templates are cached by resolved path, so a template used by many objects is read and counted
// against the file limit once. The cache holds them through unique_ptr, so the returned reference
// stays valid while further templates are added.
const TemplateInfo& Parser::loadTemplate(const std::string& path) {
    if (auto it = templates_.find(path); it != templates_.end()) return *it->second;
    std::string what = "Error loading template '" + quoted(path) + "'";
    std::string text = readReferenced(what, path);
    auto tpl = std::make_unique<TemplateInfo>();
    // Parsed into the document inside the TemplateInfo, not into a local one, because the object
    // node is just a handle into that document's tree and must not outlive it.
    loadXml(tpl->doc, text, what + ": ");
    pugi::xml_node root = tpl->doc.child("template");
    tpl->object = root.child("object");
    if (!tpl->object) fail(what + ": not a template file (no <template><object>)");
    if (pugi::xml_node ts = root.child("tileset")) {
        std::string source = ts.attribute("source").as_string();
        if (source.empty()) fail(what + ": its tileset must be an external tileset");
        int64_t first = 0;
        // intAttr knows only the element name, so its error is caught and thrown again with the
        // template's path in front.
        try {
            first = intAttr(ts, "firstgid", 0, "<tileset>");
        } catch (const ParseError& e) {
            fail(what + ": " + e.what());
        }
        // Zero is also what a missing firstgid reads as. The upper bound makes the cast to
        // uint32_t below lossless.
        if (first <= 0 || first > int64_t(tmx::GID_MASK))
            fail(what + ": invalid firstgid of its tileset");
        // Kept in resolved form because mapTemplateGid compares it with the source of the map's
        // tilesets, which externalTileset also sets to a resolved path.
        tpl->tilesetSource = resolveTMXPath(path, source);
        tpl->tilesetFirstGid = uint32_t(first);
    }
    // Stored last, so a template that failed one of the checks above does not enter the cache.
    return *(templates_[path] = std::move(tpl));
}

// A template's gid (relative to the template's own tileset reference) as a gid of this map;
// the tileset is added to the map when the map does not use it yet, as Tiled does.
uint32_t Parser::mapTemplateGid(const TemplateInfo& tpl, uint32_t gid, const std::string& ctx) {
    // The flip bits are set aside and put back on the result. For example, a template tileset with
    // first gid 1 and a tile gid 5 give local id 4; if the map has the same tileset at 101, the
    // result is 105 with the same flips.
    uint32_t flags = gid & tmx::FLIP_FLAGS, id = gid & tmx::GID_MASK;
    if (id == 0) return gid;
    // An id below the first gid would wrap around in the unsigned subtraction that follows.
    if (tpl.tilesetSource.empty() || id < tpl.tilesetFirstGid)
        fail("Invalid tile: " + std::to_string(id) + " in " + ctx);
    uint32_t local = id - tpl.tilesetFirstGid;
    for (const auto& ts : map_.tilesets)
        if (ts.source == tpl.tilesetSource) {
            // Added in 64 bits, so a sum that is too large is noticed instead of running into the
            // flip bits.
            if (uint64_t(ts.firstGid) + local > tmx::GID_MASK)
                fail("Invalid tile: " + std::to_string(id) + " in " + ctx);
            return (ts.firstGid + local) | flags;
        }
    // A copy is needed: the cached tileset is shared and has no first gid, while this one gets its
    // place in the map below.
    TMXTilesetInfo ts = externalTileset(tpl.tilesetSource, tpl.tilesetSource); // already resolved
    // Finds the first gid past the end of all tilesets without assuming that they are sorted. With
    // 100 tiles at gid 1 and 20 tiles at gid 101 the result is 121.
    uint64_t next = 1;
    for (const auto& t : map_.tilesets) {
        // An unknown tile count still takes one gid, so the new tileset cannot get the same first
        // gid.
        uint64_t span = t.tileCount > 0 ? uint64_t(t.tileCount) : 1;
        // Ids of a collection may have gaps, so the highest id decides: three tiles with ids 0, 4
        // and 9 occupy 10 gids.
        if (t.isCollection() && !t.tiles.empty())
            span = std::max<uint64_t>(span, uint64_t(t.tiles.rbegin()->first) + 1);
        next = std::max(next, uint64_t(t.firstGid) + span);
    }
    if (next + local > tmx::GID_MASK) fail("Invalid tile: " + std::to_string(id) + " in " + ctx);
    ts.firstGid = uint32_t(next);
    // Added at the end, where its first gid is the highest. The next template object with the same
    // source finds it in the search above.
    map_.tilesets.push_back(std::move(ts));
    return (uint32_t(next) + local) | flags;
}

// Reads in layers: the template's object first, then the instance's own element into the same out,
// so whatever the instance leaves out keeps the template's value. With isTemplate set the template
// attribute is ignored, so templates cannot refer to each other in a circle.
void Parser::readObject(pugi::xml_node node, const std::string& groupName, PendingObject& out,
                        bool isTemplate, const std::string& baseFile) {
    TMXObjectInfo& o = out.info;
    if (!isTemplate) {
        if (pugi::xml_attribute t = node.attribute("template")) {
            std::string path = resolveTMXPath(baseFile, t.value());
            const TemplateInfo& tpl = loadTemplate(path);
            readObject(tpl.object, groupName, out, true, path);
            // Must happen before the instance's attributes are read. The gid at this point counts
            // from the template's tileset, while a gid written on the instance is already one of
            // this map and must not be translated.
            if (o.gid) o.gid = mapTemplateGid(tpl, o.gid, objectContext(node, groupName));
        }
    }
    readObjectAttributes(node, groupName, out);
    // The child elements come after the attributes, so they override the Tile shape that a gid
    // sets. If several are present, the last one tested here wins.
    if (node.child("ellipse")) o.shape = TMXObjectShape::Ellipse;
    if (node.child("point")) o.shape = TMXObjectShape::Point;
    if (pugi::xml_node pn = node.child("polygon"))
        readPoints(node, pn, groupName, TMXObjectShape::Polygon, out);
    if (pugi::xml_node pn = node.child("polyline"))
        readPoints(node, pn, groupName, TMXObjectShape::Polyline, out);
    if (pugi::xml_node tn = node.child("text")) {
        o.shape = TMXObjectShape::Text;
        o.text = tn.text().get();
        // A template's text is charged again for each object that uses it, since each one gets its
        // own copy.
        charge(o.text.size());
    }
    parseProperties(node, out.properties, baseFile);
}

// One pass over the attributes: what is absent keeps the template's value or the default.
void Parser::readObjectAttributes(pugi::xml_node node, const std::string& groupName,
                                  PendingObject& out) {
    TMXObjectInfo& o = out.info;
    auto ctx = [&] { return objectContext(node, groupName); };
    // An unreadable number is an error, while a readable one outside the range is clamped.
    auto number = [&](pugi::xml_attribute a, double lo, double hi) {
        auto v = parseDouble(a.value());
        if (!v)
            fail("Invalid value '" + quoted(a.value()) + "' for attribute '" + a.name() + "' of " +
                 ctx());
        return std::clamp(*v, lo, hi);
    };
    // A flat share per object, so that objects without name or type still count against the
    // payload limit.
    size_t textBytes = 256;
    bool hasType = false;
    for (pugi::xml_attribute a : node.attributes()) {
        std::string_view name = a.name();
        if (name == "x") {
            o.fileX = number(a, -1e9, 1e9);
        } else if (name == "y") {
            o.fileY = number(a, -1e9, 1e9);
        } else if (name == "width") {
            o.width = number(a, -1e9, 1e9);
        } else if (name == "height") {
            o.height = number(a, -1e9, 1e9);
        } else if (name == "id") {
            auto v = parseInteger(a.value());
            if (!v)
                fail("Invalid value '" + quoted(a.value()) + "' for attribute 'id' of " + ctx());
            // Negative ids become 0.
            o.id = int(std::clamp<int64_t>(*v, 0, std::numeric_limits<int>::max()));
        } else if (name == "name") {
            o.name = a.value();
            textBytes += o.name.size();
        } else if (name == "type" || (name == "class" && !hasType)) {
            o.type = a.value();
            // Set by "type" alone, so "type" wins over "class" in either order: it overwrites a
            // class read earlier, and a class that comes later is skipped.
            hasType = hasType || name == "type";
            textBytes += o.type.size();
        } else if (name == "rotation") {
            o.rotation = number(a, -1e6, 1e6);
            // Records that the attribute was written, even as 0; a template's rotation sets it for
            // the instance too.
            out.hasRotation = true;
        } else if (name == "visible") {
            std::string_view v = trim(a.value());
            o.visible = !(v == "0" || v == "false");
        } else if (name == "gid") {
            auto v = parseInteger(a.value());
            // The full 32 bits are allowed because the flip flags sit above the id in the same
            // number.
            if (!v || *v < 0 || *v > 0xFFFFFFFFll)
                fail("Invalid tile gid '" + quoted(a.value()) + "' for " + ctx());
            o.gid = uint32_t(*v);
            o.shape = TMXObjectShape::Tile;
        }
    }
    charge(textBytes);
}

// Polygon or polyline points, y up; the text as written is kept too.
void Parser::readPoints(pugi::xml_node node, pugi::xml_node pointsNode,
                        const std::string& groupName, TMXObjectShape shape, PendingObject& out) {
    TMXObjectInfo& o = out.info;
    o.shape = shape;
    // An instance's points replace the template's; without this they would be appended to them.
    o.points.clear();
    std::string_view text = pointsNode.attribute("points").as_string();
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() &&
               (text[pos] == ' ' || text[pos] == '\n' || text[pos] == '\t' || text[pos] == '\r'))
            ++pos;
        if (pos >= text.size()) break;
        size_t end = pos;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n' && text[end] != '\t' &&
               text[end] != '\r')
            ++end;
        std::string_view pair = text.substr(pos, end - pos);
        pos = end;
        size_t comma = pair.find(',');
        std::optional<double> px, py;
        // A pair without a comma leaves both numbers empty and fails in the check below, as "10,"
        // does.
        if (comma != std::string_view::npos) {
            px = parseDouble(pair.substr(0, comma));
            py = parseDouble(pair.substr(comma + 1));
        }
        if (!px || !py)
            fail("Invalid point '" + quoted(pair) + "' of " + objectContext(node, groupName));
        if (o.points.size() >= options_.maxPoints)
            fail("Too many points in " + objectContext(node, groupName));
        charge(sizeof(Vec2));
        // The file's y axis points down, so "10,20" is stored as (10, -20).
        o.points.emplace_back(float(std::clamp(*px, -1e9, 1e9)),
                              float(-std::clamp(*py, -1e9, 1e9)));
    }
    // The written text is kept next to the points, so it is charged in addition to them.
    charge(text.size());
    out.rawPoints = std::string(text);
}

} // namespace engine::tmx::detail
