// The TMX reader: XML (pugixml) to TMXMapInfo. See TMXMapInfo.h for what is supported.
//
// Every failure throws a ParseError internally; parseTMX turns it into the error text. Sizes
// are checked before anything is allocated, decompression is bounded by the expected size, and
// every read of layer data is checked against its length.
#include "engine/tmx/TMXMapInfo.h"

#include "engine/core/FileUtils.h"

#include <pugixml.hpp>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>

namespace engine {

// ---------------------------------------------------------------------------------------------
// Small public helpers
// ---------------------------------------------------------------------------------------------

bool TMXTilesetInfo::hasTile(uint32_t localId) const {
    if (isCollection()) return tiles.count(int(localId)) && !tiles.at(int(localId)).image.empty();
    if (tileCount > 0) return localId < uint32_t(tileCount);
    return true;
}

int TMXTilesetInfo::columnsForImageWidth(int width) const {
    if (tileWidth <= 0) return 0;
    int usable = width - 2 * margin + spacing;
    if (usable <= 0) return 0;
    return usable / (tileWidth + spacing);
}

Rect TMXTilesetInfo::sourceRect(uint32_t localId, int columnsToUse) const {
    if (columnsToUse <= 0) columnsToUse = 1;
    int64_t column = int64_t(localId % uint32_t(columnsToUse));
    int64_t row = int64_t(localId / uint32_t(columnsToUse));
    return Rect(float(margin + column * (tileWidth + spacing)),
                float(margin + row * (tileHeight + spacing)), float(tileWidth), float(tileHeight));
}

const TMXTilesetInfo* TMXMapInfo::tilesetForGid(uint32_t gid) const {
    gid &= tmx::GID_MASK;
    if (gid == 0) return nullptr;
    // tilesets are sorted by firstGid: the last one whose firstGid <= gid
    auto it = std::upper_bound(tilesets.begin(), tilesets.end(), gid,
                               [](uint32_t g, const TMXTilesetInfo& t) { return g < t.firstGid; });
    if (it == tilesets.begin()) return nullptr;
    return &*std::prev(it);
}

const TMXLayerInfo* TMXMapInfo::layer(const std::string& name) const {
    for (auto& l : layers)
        if (l.name == name) return &l;
    return nullptr;
}

const TMXObjectGroupInfo* TMXMapInfo::objectGroup(const std::string& name) const {
    for (auto& g : objectGroups)
        if (g.name == name) return &g;
    return nullptr;
}

std::string resolveTMXPath(const std::string& referencingFile, const std::string& relative) {
    std::string rel = relative;
    std::replace(rel.begin(), rel.end(), '\\', '/');
    std::string joined = (!rel.empty() && rel[0] == '/') ? rel : directoryOf(referencingFile) + rel;
    bool absolute = !joined.empty() && joined[0] == '/';
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= joined.size()) {
        size_t slash = joined.find('/', start);
        if (slash == std::string::npos) slash = joined.size();
        std::string part = joined.substr(start, slash - start);
        start = slash + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
                continue;
            }
            if (absolute) continue; // "/.." is "/"
        }
        parts.push_back(part);
    }
    std::string out = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '/';
        out += parts[i];
    }
    return out;
}

TMXFileLoader defaultTMXFileLoader() {
    return [](const std::string& path) { return FileUtils::instance().readText(path); };
}

// ---------------------------------------------------------------------------------------------
// The parser
// ---------------------------------------------------------------------------------------------

namespace {

struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& message) {
    throw ParseError(message);
}

std::string quoted(std::string_view s) {
    // Keeps messages one line and short even for hostile input.
    std::string out;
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
    if (text.empty() || text.size() > 64) return std::nullopt;
    std::string copy(text);
    char* end = nullptr;
    double v = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int64_t> parseInteger(std::string_view text) {
    text = trim(text);
    if (text.empty()) return std::nullopt;
    std::string_view digits = text;
    if (digits[0] == '+') digits.remove_prefix(1);
    int64_t v = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (ec == std::errc() && ptr == digits.data() + digits.size()) return v;
    // "32.0", "1e3": whole-number part, as Tiled's own reader does through toDouble
    auto d = parseDouble(text);
    if (!d || std::fabs(*d) > 9e18) return std::nullopt;
    return int64_t(*d);
}

// Truncation toward zero into int's range, as Value::asInt does.
int truncToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return int(v);
}

// A pending tile layer of an infinite map: its chunks before they are laid out.
struct Chunk {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<uint32_t> gids;
};

// An object as read, before coordinates are converted (they need the final map size).
struct PendingObject {
    TMXObjectInfo info;
    ValueMap properties;   // custom properties, including the template's and the tile's
    std::string rawPoints; // polygon/polyline points as written
    bool hasRotation = false;
};

struct PendingGroup {
    TMXObjectGroupInfo group;
    std::vector<PendingObject> objects;
};

// Where a template's tile object points: its tileset's resolved source and its own gid.
struct TemplateInfo {
    pugi::xml_document doc;
    pugi::xml_node object;
    std::string tilesetSource; // resolved path, empty when none
    uint32_t tilesetFirstGid = 0;
};

class Parser {
  public:
    Parser(const std::string& file, const TMXFileLoader& loader, const TMXParseOptions& options,
           TMXMapInfo& out)
        : file_(file), loader_(loader), options_(options), map_(out) {}

    void parse(const std::string& xml);

  private:
    // --- files ---
    std::string readReferenced(const std::string& what, const std::string& path);
    void loadXml(pugi::xml_document& doc, const std::string& text, const std::string& context);

    // --- attributes ---
    static std::string where(const std::string& element, const std::string& owner) {
        return owner.empty() ? "<" + element + ">" : "<" + element + "> '" + quoted(owner) + "'";
    }
    int64_t intAttr(pugi::xml_node node, const char* name, int64_t def, const std::string& ctx);
    double doubleAttr(pugi::xml_node node, const char* name, double def, const std::string& ctx);
    static bool boolAttr(pugi::xml_node node, const char* name, bool def);

    // --- parts ---
    void parseMap(pugi::xml_node mapNode);
    // "file" properties are resolved against baseFile, as the other references are.
    void parseProperties(pugi::xml_node owner, ValueMap& out, const std::string& baseFile,
                         const std::string& prefix = {}, int depth = 0);
    void parseMapTileset(pugi::xml_node node);
    void parseTilesetElement(pugi::xml_node node, const std::string& baseFile, TMXTilesetInfo& ts);
    const TMXTilesetInfo& externalTileset(const std::string& path, const std::string& label);
    void parseChildren(pugi::xml_node parent, Vec2 offset, float opacity, bool visible, int depth);
    void parseTileLayer(pugi::xml_node node, Vec2 offset, float opacity, bool visible);
    void parseImageLayer(pugi::xml_node node, Vec2 offset, float opacity, bool visible);
    void parseObjectGroup(pugi::xml_node node, Vec2 offset, float opacity, bool visible);
    void readObject(pugi::xml_node node, const std::string& groupName, PendingObject& out,
                    bool isTemplate, const std::string& baseFile);
    const TemplateInfo& loadTemplate(const std::string& path);
    uint32_t mapTemplateGid(const TemplateInfo& tpl, uint32_t gid, const std::string& ctx);
    void decodeData(pugi::xml_node data, const std::string& layer, int width, int height,
                    std::vector<uint32_t>& out, const std::string& encoding,
                    const std::string& compression);
    void checkTileBudget(uint64_t tiles, const std::string& layer);
    void charge(size_t bytes) {
        payload_ += bytes;
        if (payload_ > options_.maxPayloadBytes)
            fail("Too much property and object data (more than " +
                 std::to_string(options_.maxPayloadBytes) +
                 " bytes, templates and inherited tile properties included)");
    }
    void finish();

    const std::string& file_;
    const TMXFileLoader& loader_;
    const TMXParseOptions& options_;
    TMXMapInfo& map_;

    uint64_t totalTiles_ = 0;
    size_t totalObjects_ = 0;
    size_t filesRead_ = 0;
    size_t payload_ = 0;
    // external tilesets by resolved path (firstGid not set)
    std::map<std::string, std::unique_ptr<TMXTilesetInfo>> tsxCache_;
    std::map<std::string, std::unique_ptr<TemplateInfo>> templates_;
    // tile layers of an infinite map, parallel to map_.layers (empty for image layers)
    std::vector<std::vector<Chunk>> chunks_;
    std::vector<PendingGroup> groups_;
};

std::string Parser::readReferenced(const std::string& what, const std::string& path) {
    if (++filesRead_ > options_.maxFiles) fail(what + ": too many referenced files");
    std::optional<std::string> text;
    if (loader_) text = loader_(path);
    if (!text) fail(what + ": file not found or unreadable");
    if (text->size() > options_.maxFileBytes) fail(what + ": file too large");
    return std::move(*text);
}

void Parser::loadXml(pugi::xml_document& doc, const std::string& text, const std::string& context) {
    pugi::xml_parse_result result =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    if (!result) {
        fail(context + "XML error at offset " + std::to_string(result.offset) + ": " +
             result.description());
    }
}

int64_t Parser::intAttr(pugi::xml_node node, const char* name, int64_t def,
                        const std::string& ctx) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) return def;
    auto v = parseInteger(a.value());
    if (!v)
        fail("Invalid value '" + quoted(a.value()) + "' for attribute '" + name + "' of " + ctx);
    return *v;
}

double Parser::doubleAttr(pugi::xml_node node, const char* name, double def,
                          const std::string& ctx) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) return def;
    auto v = parseDouble(a.value());
    if (!v)
        fail("Invalid value '" + quoted(a.value()) + "' for attribute '" + name + "' of " + ctx);
    return *v;
}

bool Parser::boolAttr(pugi::xml_node node, const char* name, bool def) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) return def;
    std::string_view v = trim(a.value());
    return !(v == "0" || v == "false");
}

void Parser::parse(const std::string& xml) {
    pugi::xml_document doc;
    loadXml(doc, xml, "");
    pugi::xml_node mapNode = doc.child("map");
    if (!mapNode) fail("Not a map file: no <map> element");
    parseMap(mapNode);
    finish();
}

void Parser::parseMap(pugi::xml_node node) {
    const std::string ctx = "<map>";
    std::string orientation = node.attribute("orientation").as_string("orthogonal");
    if (orientation != "orthogonal")
        fail("Unsupported map orientation: \"" + quoted(orientation) + "\"");
    map_.orientation = orientation;
    map_.renderOrder = node.attribute("renderorder").as_string("right-down");
    map_.infinite = boolAttr(node, "infinite", false);
    int64_t width = intAttr(node, "width", 0, ctx), height = intAttr(node, "height", 0, ctx);
    int64_t tw = intAttr(node, "tilewidth", 0, ctx), th = intAttr(node, "tileheight", 0, ctx);
    if (tw <= 0 || th <= 0 || tw > 16384 || th > 16384)
        fail("Invalid tile size " + std::to_string(tw) + "x" + std::to_string(th));
    if (!map_.infinite) {
        if (width <= 0 || height <= 0)
            fail("Invalid map size " + std::to_string(width) + "x" + std::to_string(height));
        if (uint64_t(width) * uint64_t(height) > options_.maxLayerTiles)
            fail("Map too large: " + std::to_string(width) + "x" + std::to_string(height) +
                 " tiles (at most " + std::to_string(options_.maxLayerTiles) + ")");
        if (width * tw > (1 << 30) || height * th > (1 << 30))
            fail("Map too large: " + std::to_string(width * tw) + "x" +
                 std::to_string(height * th) + " pixels");
    } else {
        if (width < 0 || height < 0 || width > (1 << 24) || height > (1 << 24)) width = height = 0;
    }
    map_.width = int(width);
    map_.height = int(height);
    map_.tileWidth = int(tw);
    map_.tileHeight = int(th);
    map_.backgroundColor = node.attribute("backgroundcolor").as_string();
    parseProperties(node, map_.properties, file_);
    for (pugi::xml_node child : node.children("tileset"))
        parseMapTileset(child);
    parseChildren(node, Vec2(), 1.0f, true, 0);
}

void Parser::parseProperties(pugi::xml_node owner, ValueMap& out, const std::string& baseFile,
                             const std::string& prefix, int depth) {
    if (depth > 16) fail("Class properties nested too deeply");
    for (pugi::xml_node props : owner.children("properties")) {
        for (pugi::xml_node p : props.children("property")) {
            std::string name = prefix + p.attribute("name").as_string();
            std::string type = p.attribute("type").as_string("string");
            pugi::xml_attribute valueAttr = p.attribute("value");
            std::string text = valueAttr ? valueAttr.value() : p.text().get();
            charge(name.size() + text.size() + 64);
            if (type == "int" || type == "object") {
                auto v = parseInteger(text);
                int64_t n = v ? std::clamp<int64_t>(*v, std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max())
                              : 0;
                out[name] = Value(int(n));
            } else if (type == "float") {
                auto v = parseDouble(text);
                out[name] = Value(v ? *v : 0.0);
            } else if (type == "bool") {
                std::string_view t = trim(text);
                out[name] = Value(t == "true" || t == "1");
            } else if (type == "class") {
                // flattened: "name.member"; members that the file leaves out keep their defaults
                // (which only the project's type file knows), so they are absent here
                parseProperties(p, out, baseFile, name + ".", depth + 1);
            } else if (type == "file" && !text.empty()) {
                out[name] = Value(resolveTMXPath(baseFile, text));
            } else {
                // string (multi-line text is the element's content), color "#aarrggbb"
                out[name] = Value(text);
            }
        }
    }
}

void Parser::parseMapTileset(pugi::xml_node node) {
    int64_t firstGid = intAttr(node, "firstgid", 0, "<tileset>");
    std::string source = node.attribute("source").as_string();
    std::string label = source.empty() ? std::string(node.attribute("name").as_string()) : source;
    if (firstGid <= 0 || firstGid > int64_t(tmx::GID_MASK))
        fail("Invalid firstgid " + std::to_string(firstGid) + " of tileset '" + quoted(label) +
             "'");
    TMXTilesetInfo ts;
    if (!source.empty()) {
        ts = externalTileset(resolveTMXPath(file_, source), source);
    } else {
        parseTilesetElement(node, file_, ts);
    }
    ts.firstGid = uint32_t(firstGid);
    map_.tilesets.push_back(std::move(ts));
}

const TMXTilesetInfo& Parser::externalTileset(const std::string& path, const std::string& label) {
    if (auto it = tsxCache_.find(path); it != tsxCache_.end()) return *it->second;
    std::string what = "Error loading tileset '" + quoted(label) + "' (" + quoted(path) + ")";
    std::string text = readReferenced(what, path);
    pugi::xml_document doc;
    loadXml(doc, text, what + ": ");
    pugi::xml_node node = doc.child("tileset");
    if (!node) fail(what + ": not a tileset file (no <tileset> element)");
    auto ts = std::make_unique<TMXTilesetInfo>();
    try {
        parseTilesetElement(node, path, *ts);
    } catch (const ParseError& e) {
        fail(what + ": " + e.what());
    }
    ts->source = path;
    return *(tsxCache_[path] = std::move(ts));
}

void Parser::parseTilesetElement(pugi::xml_node node, const std::string& baseFile,
                                 TMXTilesetInfo& ts) {
    ts.name = node.attribute("name").as_string();
    const std::string ctx = where("tileset", ts.name);
    ts.tileWidth = int(intAttr(node, "tilewidth", 0, ctx));
    ts.tileHeight = int(intAttr(node, "tileheight", 0, ctx));
    int64_t spacing = intAttr(node, "spacing", 0, ctx), margin = intAttr(node, "margin", 0, ctx);
    int64_t tileCount = intAttr(node, "tilecount", 0, ctx),
            columns = intAttr(node, "columns", 0, ctx);
    if (ts.tileWidth <= 0 || ts.tileHeight <= 0 || ts.tileWidth > 16384 || ts.tileHeight > 16384)
        fail("Invalid tile size " + std::to_string(ts.tileWidth) + "x" +
             std::to_string(ts.tileHeight) + " in tileset '" + quoted(ts.name) + "'");
    if (spacing < 0 || margin < 0 || spacing > 16384 || margin > 16384 || tileCount < 0 ||
        tileCount > int64_t(tmx::GID_MASK) || columns < 0 || columns > (1 << 24))
        fail("Invalid spacing, margin, tile count or columns in tileset '" + quoted(ts.name) + "'");
    ts.spacing = int(spacing);
    ts.margin = int(margin);
    ts.tileCount = int(tileCount);
    ts.columns = int(columns);
    if (pugi::xml_node off = node.child("tileoffset"))
        ts.tileOffset = Vec2(float(std::clamp(doubleAttr(off, "x", 0, "<tileoffset>"), -1e6, 1e6)),
                             float(std::clamp(doubleAttr(off, "y", 0, "<tileoffset>"), -1e6, 1e6)));
    parseProperties(node, ts.properties, baseFile);

    if (pugi::xml_node image = node.child("image")) {
        std::string source = image.attribute("source").as_string();
        if (source.empty())
            fail("Tileset '" + quoted(ts.name) +
                 "' has an image without a source (embedded images are not supported)");
        ts.image = resolveTMXPath(baseFile, source);
        int64_t iw = intAttr(image, "width", 0, "<image>"),
                ih = intAttr(image, "height", 0, "<image>");
        if (iw < 0 || ih < 0 || iw > (1 << 20) || ih > (1 << 20))
            fail("Invalid image size in tileset '" + quoted(ts.name) + "'");
        ts.imageWidth = int(iw);
        ts.imageHeight = int(ih);
        if (ts.columns == 0 && ts.imageWidth > 0)
            ts.columns = ts.columnsForImageWidth(ts.imageWidth);
        if (ts.tileCount == 0 && ts.imageWidth > 0 && ts.imageHeight > 0) {
            int usable = ts.imageHeight - 2 * ts.margin + ts.spacing;
            int rows = usable > 0 ? usable / (ts.tileHeight + ts.spacing) : 0;
            ts.tileCount = ts.columnsForImageWidth(ts.imageWidth) * rows;
        }
    }

    size_t count = 0;
    for (pugi::xml_node tile : node.children("tile")) {
        if (++count > (1u << 20))
            fail("Too many <tile> elements in tileset '" + quoted(ts.name) + "'");
        int64_t id = intAttr(tile, "id", -1, "<tile> of tileset '" + quoted(ts.name) + "'");
        if (id < 0 || id > int64_t(tmx::GID_MASK))
            fail("Invalid tile id " + std::to_string(id) + " in tileset '" + quoted(ts.name) + "'");
        TMXTileInfo& info = ts.tiles[int(id)];
        info.id = int(id);
        info.type = tile.attribute("type") ? tile.attribute("type").as_string()
                                           : tile.attribute("class").as_string();
        parseProperties(tile, info.properties, baseFile);
        if (pugi::xml_node image = tile.child("image")) {
            std::string source = image.attribute("source").as_string();
            if (!source.empty()) info.image = resolveTMXPath(baseFile, source);
            int64_t iw = intAttr(image, "width", 0, "<image>"),
                    ih = intAttr(image, "height", 0, "<image>");
            info.imageWidth = int(std::clamp<int64_t>(iw, 0, 1 << 20));
            info.imageHeight = int(std::clamp<int64_t>(ih, 0, 1 << 20));
        }
    }
}

void Parser::parseChildren(pugi::xml_node parent, Vec2 offset, float opacity, bool visible,
                           int depth) {
    if (depth > 64) fail("Group layers nested too deeply");
    for (pugi::xml_node child : parent.children()) {
        std::string_view name = child.name();
        if (name == "layer") {
            parseTileLayer(child, offset, opacity, visible);
        } else if (name == "objectgroup") {
            parseObjectGroup(child, offset, opacity, visible);
        } else if (name == "imagelayer") {
            parseImageLayer(child, offset, opacity, visible);
        } else if (name == "group") {
            std::string ctx = where("group", child.attribute("name").as_string());
            Vec2 o(float(doubleAttr(child, "offsetx", 0, ctx)),
                   float(doubleAttr(child, "offsety", 0, ctx)));
            float op = float(std::clamp(doubleAttr(child, "opacity", 1, ctx), 0.0, 1.0));
            parseChildren(child, offset + o, opacity * op,
                          visible && boolAttr(child, "visible", true), depth + 1);
        }
    }
}

void Parser::checkTileBudget(uint64_t tiles, const std::string& layer) {
    if (tiles > options_.maxLayerTiles)
        fail("Layer '" + quoted(layer) + "' too large: " + std::to_string(tiles) +
             " tiles (at most " + std::to_string(options_.maxLayerTiles) + ")");
    totalTiles_ += tiles;
    if (totalTiles_ > options_.maxTotalTiles)
        fail("Too many tiles in all layers together (at most " +
             std::to_string(options_.maxTotalTiles) + "), at layer '" + quoted(layer) + "'");
}

void Parser::parseTileLayer(pugi::xml_node node, Vec2 offset, float opacity, bool visible) {
    TMXLayerInfo layer;
    layer.kind = TMXLayerInfo::Kind::Tile;
    layer.name = node.attribute("name").as_string();
    const std::string ctx = where("layer", layer.name);
    layer.id =
        int(std::clamp<int64_t>(intAttr(node, "id", 0, ctx), 0, std::numeric_limits<int>::max()));
    layer.visible = visible && boolAttr(node, "visible", true);
    layer.opacity = opacity * float(std::clamp(doubleAttr(node, "opacity", 1, ctx), 0.0, 1.0));
    layer.offset = offset + Vec2(float(std::clamp(doubleAttr(node, "offsetx", 0, ctx), -1e9, 1e9)),
                                 float(std::clamp(doubleAttr(node, "offsety", 0, ctx), -1e9, 1e9)));
    parseProperties(node, layer.properties, file_);

    pugi::xml_node data = node.child("data");
    std::string encoding = data.attribute("encoding").as_string();
    std::string compression = data.attribute("compression").as_string();
    std::vector<Chunk> chunks;
    if (!map_.infinite) {
        int64_t w = intAttr(node, "width", map_.width, ctx),
                h = intAttr(node, "height", map_.height, ctx);
        if (w <= 0 || h <= 0)
            fail("Invalid size " + std::to_string(w) + "x" + std::to_string(h) + " of layer '" +
                 quoted(layer.name) + "'");
        layer.width = int(w);
        layer.height = int(h);
        checkTileBudget(uint64_t(w) * uint64_t(h), layer.name);
        if (data) {
            if (data.child("chunk"))
                fail("Corrupt layer data for layer '" + quoted(layer.name) +
                     "': chunks in a finite map");
            decodeData(data, layer.name, layer.width, layer.height, layer.gids, encoding,
                       compression);
        } else {
            layer.gids.assign(size_t(w) * size_t(h), 0);
        }
    } else if (data) {
        size_t count = 0;
        for (pugi::xml_node c : data.children("chunk")) {
            if (++count > 1000000) fail("Too many chunks in layer '" + quoted(layer.name) + "'");
            const std::string cctx = "<chunk> of layer '" + quoted(layer.name) + "'";
            Chunk chunk;
            int64_t x = intAttr(c, "x", 0, cctx), y = intAttr(c, "y", 0, cctx);
            int64_t w = intAttr(c, "width", 0, cctx), h = intAttr(c, "height", 0, cctx);
            const int64_t lim = int64_t(1) << 24;
            if (w <= 0 || h <= 0 || x < -lim || y < -lim || x > lim || y > lim)
                fail("Invalid chunk " + std::to_string(x) + "," + std::to_string(y) + " " +
                     std::to_string(w) + "x" + std::to_string(h) + " in layer '" +
                     quoted(layer.name) + "'");
            checkTileBudget(uint64_t(w) * uint64_t(h), layer.name);
            chunk.x = int(x);
            chunk.y = int(y);
            chunk.width = int(w);
            chunk.height = int(h);
            decodeData(c, layer.name, chunk.width, chunk.height, chunk.gids, encoding, compression);
            chunks.push_back(std::move(chunk));
        }
    }
    map_.layers.push_back(std::move(layer));
    chunks_.push_back(std::move(chunks));
}

void Parser::parseImageLayer(pugi::xml_node node, Vec2 offset, float opacity, bool visible) {
    TMXLayerInfo layer;
    layer.kind = TMXLayerInfo::Kind::Image;
    layer.name = node.attribute("name").as_string();
    const std::string ctx = where("imagelayer", layer.name);
    layer.id =
        int(std::clamp<int64_t>(intAttr(node, "id", 0, ctx), 0, std::numeric_limits<int>::max()));
    layer.visible = visible && boolAttr(node, "visible", true);
    layer.opacity = opacity * float(std::clamp(doubleAttr(node, "opacity", 1, ctx), 0.0, 1.0));
    layer.offset = offset + Vec2(float(std::clamp(doubleAttr(node, "offsetx", 0, ctx), -1e9, 1e9)),
                                 float(std::clamp(doubleAttr(node, "offsety", 0, ctx), -1e9, 1e9)));
    parseProperties(node, layer.properties, file_);
    if (pugi::xml_node image = node.child("image")) {
        std::string source = image.attribute("source").as_string();
        if (!source.empty()) layer.image = resolveTMXPath(file_, source);
        layer.imageWidth =
            int(std::clamp<int64_t>(intAttr(image, "width", 0, "<image>"), 0, 1 << 20));
        layer.imageHeight =
            int(std::clamp<int64_t>(intAttr(image, "height", 0, "<image>"), 0, 1 << 20));
    }
    map_.layers.push_back(std::move(layer));
    chunks_.emplace_back();
}

// --- layer data -------------------------------------------------------------------------------

int base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

enum class Base64 { Ok, Invalid, TooLong };

// Decodes base64, skipping whitespace; stops at maxBytes.
Base64 decodeBase64(std::string_view in, std::string& out, size_t maxBytes) {
    out.clear();
    uint32_t acc = 0;
    int bits = 0;
    size_t padding = 0;
    for (unsigned char c : in) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        if (padding) return Base64::Invalid; // data after padding
        int v = base64Value(c);
        if (v < 0) return Base64::Invalid;
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            if (out.size() >= maxBytes) return Base64::TooLong;
            out.push_back(char((acc >> bits) & 0xFF));
        }
    }
    if (padding > 2) return Base64::Invalid;
    return Base64::Ok;
}

// Inflates zlib or gzip data (auto-detected) into exactly `expected` bytes.
bool inflateExact(const std::string& in, std::string& out, size_t expected, std::string& why) {
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 32) != Z_OK) {
        why = "zlib initialisation failed";
        return false;
    }
    out.assign(expected, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = uInt(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(expected);
    int rc = inflate(&zs, Z_FINISH);
    size_t produced = expected - zs.avail_out;
    bool more = false;
    if (rc != Z_STREAM_END && zs.avail_out == 0) {
        // output full but the stream has not ended: one more byte tells whether it goes on
        unsigned char extra = 0;
        zs.next_out = &extra;
        zs.avail_out = 1;
        rc = inflate(&zs, Z_FINISH);
        more = zs.avail_out == 0;
    }
    inflateEnd(&zs);
    if (more) {
        why = "decompressed data longer than the expected " + std::to_string(expected) + " bytes";
        return false;
    }
    if (rc != Z_STREAM_END) {
        why = produced < expected
                  ? "decompressed data truncated or invalid (" + std::to_string(produced) + " of " +
                        std::to_string(expected) + " bytes)"
                  : "invalid compressed stream";
        return false;
    }
    if (produced != expected) {
        why = "decompressed data is " + std::to_string(produced) + " bytes, expected " +
              std::to_string(expected);
        return false;
    }
    return true;
}

bool zstdExact(const std::string& in, std::string& out, size_t expected, std::string& why) {
    std::unique_ptr<ZSTD_DStream, size_t (*)(ZSTD_DStream*)> ds(ZSTD_createDStream(),
                                                                ZSTD_freeDStream);
    if (!ds) {
        why = "zstd initialisation failed";
        return false;
    }
    ZSTD_initDStream(ds.get());
    // bound the window so that a hostile frame cannot ask for a huge buffer
    ZSTD_DCtx_setParameter(ds.get(), ZSTD_d_windowLogMax, 27);
    out.assign(expected + 1, '\0');
    ZSTD_inBuffer input{in.data(), in.size(), 0};
    ZSTD_outBuffer output{out.data(), out.size(), 0};
    size_t rc = 1;
    while (true) {
        rc = ZSTD_decompressStream(ds.get(), &output, &input);
        if (ZSTD_isError(rc)) {
            why = std::string("invalid zstd data: ") + ZSTD_getErrorName(rc);
            return false;
        }
        if (output.pos > expected) {
            why =
                "decompressed data longer than the expected " + std::to_string(expected) + " bytes";
            return false;
        }
        if (rc == 0 && input.pos == input.size) break; // frame(s) done, input used up
        if (input.pos == input.size && output.pos < output.size) {
            // no more input and the decoder wants more: truncated
            why = "zstd data truncated (" + std::to_string(output.pos) + " of " +
                  std::to_string(expected) + " bytes)";
            return false;
        }
    }
    if (output.pos != expected) {
        why = "decompressed data is " + std::to_string(output.pos) + " bytes, expected " +
              std::to_string(expected);
        return false;
    }
    out.resize(expected);
    return true;
}

void Parser::decodeData(pugi::xml_node data, const std::string& layer, int width, int height,
                        std::vector<uint32_t>& out, const std::string& encoding,
                        const std::string& compression) {
    const size_t count = size_t(width) * size_t(height);
    const std::string corrupt = "Corrupt layer data for layer '" + quoted(layer) + "'";
    auto invalidGid = [&](std::string_view text) {
        fail("Invalid tile gid '" + quoted(text) + "' in layer '" + quoted(layer) + "'");
    };
    if (encoding.empty()) {
        out.assign(count, 0);
        size_t i = 0;
        for (pugi::xml_node tile : data.children("tile")) {
            if (i >= count) fail("Too many <tile> elements for layer '" + quoted(layer) + "'");
            pugi::xml_attribute gid = tile.attribute("gid");
            if (gid) {
                auto v = parseInteger(gid.value());
                if (!v || *v < 0 || *v > 0xFFFFFFFFll) invalidGid(gid.value());
                out[i] = uint32_t(*v);
            }
            ++i;
        }
        return; // fewer <tile> elements than cells leave the rest empty, as in Tiled
    }
    const char* text = data.text().get();
    if (encoding == "csv") {
        out.assign(count, 0);
        size_t n = 0;
        const char* p = text;
        while (true) {
            while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')
                ++p;
            if (!*p) break;
            const char* start = p;
            while (*p && *p != ',' && *p != ' ' && *p != '\n' && *p != '\r' && *p != '\t')
                ++p;
            std::string_view token(start, size_t(p - start));
            while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')
                ++p;
            if (token.empty()) fail(corrupt + ": empty CSV entry");
            uint64_t v = 0;
            auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
            if (ec != std::errc() || ptr != token.data() + token.size() || v > 0xFFFFFFFFull) {
                fail(corrupt + ": invalid CSV entry '" + quoted(token) + "'");
            }
            if (n < count) out[n] = uint32_t(v);
            ++n;
            if (*p == ',') {
                ++p;
            } else if (*p) {
                fail(corrupt + ": CSV entries not separated by commas");
            }
        }
        if (n != count)
            fail(corrupt + ": CSV has " + std::to_string(n) + " tiles, expected " +
                 std::to_string(count));
        return;
    }
    if (encoding != "base64")
        fail("Unknown encoding: " + quoted(encoding) + " (layer '" + quoted(layer) + "')");
    const size_t expected = count * 4;
    std::string raw;
    size_t textLen = std::strlen(text);
    switch (decodeBase64(std::string_view(text, textLen), raw,
                         compression.empty() ? expected : textLen)) {
    case Base64::Ok:
        break;
    case Base64::Invalid:
        fail(corrupt + ": invalid base64 data");
    case Base64::TooLong:
        fail(corrupt + ": data longer than the expected " + std::to_string(expected) + " bytes (" +
             std::to_string(width) + "x" + std::to_string(height) + " tiles)");
    }
    std::string bytes;
    std::string why;
    if (compression.empty()) {
        bytes.swap(raw);
    } else if (compression == "zlib" || compression == "gzip") {
        if (!inflateExact(raw, bytes, expected, why)) fail(corrupt + ": " + why);
    } else if (compression == "zstd") {
        if (!zstdExact(raw, bytes, expected, why)) fail(corrupt + ": " + why);
    } else {
        fail("Compression method '" + quoted(compression) + "' not supported (layer '" +
             quoted(layer) + "')");
    }
    if (bytes.size() != expected)
        fail(corrupt + ": data is " + std::to_string(bytes.size()) + " bytes, expected " +
             std::to_string(expected) + " (" + std::to_string(width) + "x" +
             std::to_string(height) + " tiles)");
    out.resize(count);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = 0; i < count; ++i, b += 4)
        out[i] = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// --- objects ----------------------------------------------------------------------------------

const TemplateInfo& Parser::loadTemplate(const std::string& path) {
    if (auto it = templates_.find(path); it != templates_.end()) return *it->second;
    std::string what = "Error loading template '" + quoted(path) + "'";
    std::string text = readReferenced(what, path);
    auto tpl = std::make_unique<TemplateInfo>();
    loadXml(tpl->doc, text, what + ": ");
    pugi::xml_node root = tpl->doc.child("template");
    tpl->object = root.child("object");
    if (!tpl->object) fail(what + ": not a template file (no <template><object>)");
    if (pugi::xml_node ts = root.child("tileset")) {
        std::string source = ts.attribute("source").as_string();
        if (source.empty()) fail(what + ": its tileset must be an external tileset");
        int64_t first = 0;
        try {
            first = intAttr(ts, "firstgid", 0, "<tileset>");
        } catch (const ParseError& e) {
            fail(what + ": " + e.what());
        }
        if (first <= 0 || first > int64_t(tmx::GID_MASK))
            fail(what + ": invalid firstgid of its tileset");
        tpl->tilesetSource = resolveTMXPath(path, source);
        tpl->tilesetFirstGid = uint32_t(first);
    }
    return *(templates_[path] = std::move(tpl));
}

// A template's gid (relative to the template's own tileset reference) as a gid of this map;
// the tileset is added to the map when the map does not use it yet, as Tiled does.
uint32_t Parser::mapTemplateGid(const TemplateInfo& tpl, uint32_t gid, const std::string& ctx) {
    uint32_t flags = gid & tmx::FLIP_FLAGS, id = gid & tmx::GID_MASK;
    if (id == 0) return gid;
    if (tpl.tilesetSource.empty() || id < tpl.tilesetFirstGid)
        fail("Invalid tile: " + std::to_string(id) + " in " + ctx);
    uint32_t local = id - tpl.tilesetFirstGid;
    for (const auto& ts : map_.tilesets)
        if (ts.source == tpl.tilesetSource) {
            if (uint64_t(ts.firstGid) + local > tmx::GID_MASK)
                fail("Invalid tile: " + std::to_string(id) + " in " + ctx);
            return (ts.firstGid + local) | flags;
        }
    TMXTilesetInfo ts = externalTileset(tpl.tilesetSource, tpl.tilesetSource); // already resolved
    uint64_t next = 1;
    for (const auto& t : map_.tilesets) {
        uint64_t span = t.tileCount > 0 ? uint64_t(t.tileCount) : 1;
        if (t.isCollection() && !t.tiles.empty())
            span = std::max<uint64_t>(span, uint64_t(t.tiles.rbegin()->first) + 1);
        next = std::max(next, uint64_t(t.firstGid) + span);
    }
    if (next + local > tmx::GID_MASK) fail("Invalid tile: " + std::to_string(id) + " in " + ctx);
    ts.firstGid = uint32_t(next);
    map_.tilesets.push_back(std::move(ts));
    return (uint32_t(next) + local) | flags;
}

void Parser::readObject(pugi::xml_node node, const std::string& groupName, PendingObject& out,
                        bool isTemplate, const std::string& baseFile) {
    TMXObjectInfo& o = out.info;
    // built only for messages
    auto ctx = [&] {
        return "object " + std::string(node.attribute("id").as_string("?")) + " of object group '" +
               quoted(groupName) + "'";
    };
    if (!isTemplate) {
        if (pugi::xml_attribute t = node.attribute("template")) {
            std::string path = resolveTMXPath(baseFile, t.value());
            const TemplateInfo& tpl = loadTemplate(path);
            readObject(tpl.object, groupName, out, true, path);
            if (o.gid) o.gid = mapTemplateGid(tpl, o.gid, ctx());
        }
    }
    // one pass over the attributes (what is absent keeps the template's value or the default)
    auto number = [&](pugi::xml_attribute a, double lo, double hi) {
        auto v = parseDouble(a.value());
        if (!v)
            fail("Invalid value '" + quoted(a.value()) + "' for attribute '" + a.name() + "' of " +
                 ctx());
        return std::clamp(*v, lo, hi);
    };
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
            o.id = int(std::clamp<int64_t>(*v, 0, std::numeric_limits<int>::max()));
        } else if (name == "name") {
            o.name = a.value();
            textBytes += o.name.size();
        } else if (name == "type" || (name == "class" && !hasType)) {
            o.type = a.value();
            hasType = hasType || name == "type";
            textBytes += o.type.size();
        } else if (name == "rotation") {
            o.rotation = number(a, -1e6, 1e6);
            out.hasRotation = true;
        } else if (name == "visible") {
            std::string_view v = trim(a.value());
            o.visible = !(v == "0" || v == "false");
        } else if (name == "gid") {
            auto v = parseInteger(a.value());
            if (!v || *v < 0 || *v > 0xFFFFFFFFll)
                fail("Invalid tile gid '" + quoted(a.value()) + "' for " + ctx());
            o.gid = uint32_t(*v);
            o.shape = TMXObjectShape::Tile;
        }
    }
    charge(textBytes);
    auto points = [&](pugi::xml_node pn, TMXObjectShape shape) {
        o.shape = shape;
        o.points.clear();
        std::string_view text = pn.attribute("points").as_string();
        size_t pos = 0;
        while (pos < text.size()) {
            while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\n' ||
                                         text[pos] == '\t' || text[pos] == '\r'))
                ++pos;
            if (pos >= text.size()) break;
            size_t end = pos;
            while (end < text.size() && text[end] != ' ' && text[end] != '\n' &&
                   text[end] != '\t' && text[end] != '\r')
                ++end;
            std::string_view pair = text.substr(pos, end - pos);
            pos = end;
            size_t comma = pair.find(',');
            std::optional<double> px, py;
            if (comma != std::string_view::npos) {
                px = parseDouble(pair.substr(0, comma));
                py = parseDouble(pair.substr(comma + 1));
            }
            if (!px || !py) fail("Invalid point '" + quoted(pair) + "' of " + ctx());
            if (o.points.size() >= options_.maxPoints) fail("Too many points in " + ctx());
            charge(sizeof(Vec2));
            o.points.emplace_back(float(std::clamp(*px, -1e9, 1e9)),
                                  float(-std::clamp(*py, -1e9, 1e9)));
        }
        charge(text.size());
        out.rawPoints = std::string(text);
    };
    if (node.child("ellipse")) o.shape = TMXObjectShape::Ellipse;
    if (node.child("point")) o.shape = TMXObjectShape::Point;
    if (pugi::xml_node pn = node.child("polygon")) points(pn, TMXObjectShape::Polygon);
    if (pugi::xml_node pn = node.child("polyline")) points(pn, TMXObjectShape::Polyline);
    if (pugi::xml_node tn = node.child("text")) {
        o.shape = TMXObjectShape::Text;
        o.text = tn.text().get();
        charge(o.text.size());
    }
    parseProperties(node, out.properties, baseFile);
}

void Parser::parseObjectGroup(pugi::xml_node node, Vec2 offset, float opacity, bool visible) {
    PendingGroup pg;
    TMXObjectGroupInfo& g = pg.group;
    g.name = node.attribute("name").as_string();
    const std::string ctx = where("objectgroup", g.name);
    g.id =
        int(std::clamp<int64_t>(intAttr(node, "id", 0, ctx), 0, std::numeric_limits<int>::max()));
    g.visible = visible && boolAttr(node, "visible", true);
    g.opacity = opacity * float(std::clamp(doubleAttr(node, "opacity", 1, ctx), 0.0, 1.0));
    g.offset = offset + Vec2(float(std::clamp(doubleAttr(node, "offsetx", 0, ctx), -1e9, 1e9)),
                             float(std::clamp(doubleAttr(node, "offsety", 0, ctx), -1e9, 1e9)));
    g.color = node.attribute("color").as_string();
    parseProperties(node, g.properties, file_);
    for (pugi::xml_node obj : node.children("object")) {
        if (++totalObjects_ > options_.maxObjects)
            fail("Too many objects (at most " + std::to_string(options_.maxObjects) + ")");
        PendingObject po;
        readObject(obj, g.name, po, false, file_);
        pg.objects.push_back(std::move(po));
    }
    groups_.push_back(std::move(pg));
}

const char* shapeName(TMXObjectShape s) {
    switch (s) {
    case TMXObjectShape::Rectangle:
        return "rectangle";
    case TMXObjectShape::Point:
        return "point";
    case TMXObjectShape::Ellipse:
        return "ellipse";
    case TMXObjectShape::Polygon:
        return "polygon";
    case TMXObjectShape::Polyline:
        return "polyline";
    case TMXObjectShape::Text:
        return "text";
    case TMXObjectShape::Tile:
        return "tile";
    }
    return "rectangle";
}

// --- after the whole file -----------------------------------------------------------------------

void Parser::finish() {
    // tilesets by firstGid
    std::stable_sort(
        map_.tilesets.begin(), map_.tilesets.end(),
        [](const TMXTilesetInfo& a, const TMXTilesetInfo& b) { return a.firstGid < b.firstGid; });
    for (size_t i = 1; i < map_.tilesets.size(); ++i)
        if (map_.tilesets[i].firstGid == map_.tilesets[i - 1].firstGid)
            fail("Two tilesets with firstgid " + std::to_string(map_.tilesets[i].firstGid));

    // infinite maps: the map is the bounding box of all chunks
    if (map_.infinite) {
        // the box around the tiles in use (Tiled pads chunks to 16x16 with empty cells, so
        // the chunks' own box would depend on how the file was saved); without any tile in
        // use, the chunks' box; without chunks, the map's width and height from (0, 0)
        int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;
        bool any = false;
        auto include = [&](int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
            if (!any) {
                minX = x0, minY = y0, maxX = x1, maxY = y1;
                any = true;
                return;
            }
            minX = std::min(minX, x0), minY = std::min(minY, y0);
            maxX = std::max(maxX, x1), maxY = std::max(maxY, y1);
        };
        for (auto& chunks : chunks_)
            for (auto& c : chunks)
                for (int r = 0; r < c.height; ++r)
                    for (int k = 0; k < c.width; ++k)
                        if (c.gids[size_t(r) * size_t(c.width) + size_t(k)] & tmx::GID_MASK)
                            include(int64_t(c.x) + k, int64_t(c.y) + r, int64_t(c.x) + k + 1,
                                    int64_t(c.y) + r + 1);
        if (!any)
            for (auto& chunks : chunks_)
                for (auto& c : chunks)
                    include(c.x, c.y, int64_t(c.x) + c.width, int64_t(c.y) + c.height);
        if (!any) {
            minX = minY = 0;
            maxX = map_.width;
            maxY = map_.height;
        }
        uint64_t w = uint64_t(maxX - minX), h = uint64_t(maxY - minY);
        if (w == 0 || h == 0) fail("Infinite map without any tile data");
        if (w * h > options_.maxLayerTiles)
            fail("Infinite map too large: its chunks span " + std::to_string(w) + "x" +
                 std::to_string(h) + " tiles (at most " + std::to_string(options_.maxLayerTiles) +
                 ")");
        size_t tileLayers = 0;
        for (auto& l : map_.layers)
            tileLayers += l.kind == TMXLayerInfo::Kind::Tile;
        if (w * h * tileLayers > options_.maxTotalTiles)
            fail("Infinite map too large: " + std::to_string(tileLayers) + " layers of " +
                 std::to_string(w) + "x" + std::to_string(h) + " tiles");
        if (int64_t(w) * map_.tileWidth > (1 << 30) || int64_t(h) * map_.tileHeight > (1 << 30))
            fail("Infinite map too large in pixels");
        map_.width = int(w);
        map_.height = int(h);
        map_.originColumn = int(minX);
        map_.originRow = int(minY);
        for (size_t li = 0; li < map_.layers.size(); ++li) {
            TMXLayerInfo& layer = map_.layers[li];
            if (layer.kind != TMXLayerInfo::Kind::Tile) continue;
            layer.width = int(w);
            layer.height = int(h);
            layer.gids.assign(size_t(w) * size_t(h), 0);
            for (const Chunk& c : chunks_[li]) {
                // clipped to the box: padding cells may lie outside it
                int64_t x0 = std::max<int64_t>(c.x, minX),
                        x1 = std::min<int64_t>(int64_t(c.x) + c.width, maxX);
                int64_t y0 = std::max<int64_t>(c.y, minY),
                        y1 = std::min<int64_t>(int64_t(c.y) + c.height, maxY);
                for (int64_t y = y0; y < y1; ++y) {
                    if (x0 >= x1) break;
                    size_t src = size_t(y - c.y) * size_t(c.width) + size_t(x0 - c.x);
                    size_t dst = size_t(y - minY) * size_t(w) + size_t(x0 - minX);
                    std::copy_n(c.gids.begin() + ptrdiff_t(src), size_t(x1 - x0),
                                layer.gids.begin() + ptrdiff_t(dst));
                }
            }
        }
    }

    // every gid must name a tile of some tileset
    auto gidOk = [&](uint32_t raw) {
        uint32_t gid = raw & tmx::GID_MASK;
        if (gid == 0) return true;
        const TMXTilesetInfo* ts = map_.tilesetForGid(gid);
        return ts && ts->hasTile(gid - ts->firstGid);
    };
    auto invalid = [](uint32_t raw, const std::string& where) {
        fail("Invalid tile: " + std::to_string(raw & tmx::GID_MASK) + " (" + where + ")");
    };
    for (const auto& layer : map_.layers) {
        if (layer.kind != TMXLayerInfo::Kind::Tile) continue;
        uint32_t lastOk = 0;
        for (size_t i = 0; i < layer.gids.size(); ++i) {
            uint32_t g = layer.gids[i] & tmx::GID_MASK;
            if (g == 0 || g == lastOk) continue;
            if (!gidOk(g))
                invalid(g, "layer '" + quoted(layer.name) + "', column " +
                               std::to_string(i % size_t(layer.width)) + ", row " +
                               std::to_string(i / size_t(layer.width)));
            lastOk = g;
        }
    }

    // objects in the game's coordinates
    const int mapH = map_.pixelHeight();
    const double shiftX = double(map_.originColumn) * map_.tileWidth;
    const double shiftY = double(map_.originRow) * map_.tileHeight;
    for (PendingGroup& pg : groups_) {
        TMXObjectGroupInfo& g = pg.group;
        g.objects.reserve(pg.objects.size());
        g.shapes.reserve(pg.objects.size());
        for (PendingObject& po : pg.objects) {
            TMXObjectInfo& o = po.info;
            const ValueMap* tileProperties = nullptr;
            if (o.shape == TMXObjectShape::Tile) {
                if (!gidOk(o.gid))
                    invalid(o.gid, "object " + std::to_string(o.id) + " of object group '" +
                                       quoted(g.name) + "'");
                // a tile object takes its tile's class and properties unless it has its own
                if (const TMXTilesetInfo* ts = map_.tilesetForGid(o.gid)) {
                    uint32_t local = (o.gid & tmx::GID_MASK) - ts->firstGid;
                    auto it = ts->tiles.find(int(local));
                    if (it != ts->tiles.end()) {
                        if (o.type.empty()) o.type = it->second.type;
                        tileProperties = &it->second.properties;
                    }
                    if (o.width == 0 && o.height == 0) {
                        if (it != ts->tiles.end() && it->second.imageWidth > 0) {
                            o.width = it->second.imageWidth;
                            o.height = it->second.imageHeight;
                        } else {
                            o.width = ts->tileWidth;
                            o.height = ts->tileHeight;
                        }
                    }
                }
            }
            o.fileX -= shiftX;
            o.fileY -= shiftY;
            // custom properties win over the attributes, which win over the tile's properties
            ValueMap m = std::move(po.properties);
            m.try_emplace("id", Value(o.id));
            m.try_emplace("name", Value(o.name));
            m.try_emplace("type", Value(o.type));
            m.try_emplace("x", Value(truncToInt(o.fileX)));
            m.try_emplace("y", Value(truncToInt(double(mapH) - double(truncToInt(o.fileY)) -
                                                double(truncToInt(o.height)))));
            m.try_emplace("width", Value(o.width));
            m.try_emplace("height", Value(o.height));
            m.try_emplace("shape", Value(shapeName(o.shape)));
            if (po.hasRotation) m.try_emplace("rotation", Value(o.rotation));
            if (!o.visible) m.try_emplace("visible", Value(false));
            if (o.shape == TMXObjectShape::Tile) {
                m.try_emplace("gid", Value(int(o.gid & tmx::GID_MASK)));
                m.try_emplace("flipX", Value((o.gid & tmx::FLIPPED_HORIZONTALLY) != 0));
                m.try_emplace("flipY", Value((o.gid & tmx::FLIPPED_VERTICALLY) != 0));
                m.try_emplace("flipDiagonal", Value((o.gid & tmx::FLIPPED_DIAGONALLY) != 0));
            }
            if (o.shape == TMXObjectShape::Text) m.try_emplace("text", Value(o.text));
            if (o.shape == TMXObjectShape::Polygon)
                m.try_emplace("points", Value(std::move(po.rawPoints)));
            if (o.shape == TMXObjectShape::Polyline)
                m.try_emplace("polylinePoints", Value(std::move(po.rawPoints)));
            if (tileProperties)
                for (const auto& [k, v] : *tileProperties) {
                    charge(k.size() + 64 + (v.isNull() ? 0 : v.asString().size()));
                    m.try_emplace(k, v);
                }
            g.objects.push_back(std::move(m));
            g.shapes.push_back(std::move(o));
        }
        map_.objectGroups.push_back(std::move(g));
    }
}

} // namespace

bool parseTMX(const std::string& xml, const std::string& file, const TMXFileLoader& loader,
              TMXMapInfo& out, std::string& error, const TMXParseOptions& options) {
    out = TMXMapInfo();
    out.file = file;
    error.clear();
    try {
        Parser parser(file, loader, options, out);
        parser.parse(xml);
        return true;
    } catch (const ParseError& e) {
        error = file + ": " + e.what();
    } catch (const std::bad_alloc&) {
        error = file + ": out of memory";
    } catch (const std::exception& e) {
        error = file + ": " + e.what();
    }
    std::string name = out.file;
    out = TMXMapInfo();
    out.file = name;
    return false;
}

bool parseTMXFile(const std::string& file, TMXMapInfo& out, std::string& error,
                  const TMXFileLoader& loader, const TMXParseOptions& options) {
    TMXFileLoader load = loader ? loader : defaultTMXFileLoader();
    std::optional<std::string> text = load(file);
    if (!text) {
        out = TMXMapInfo();
        out.file = file;
        error = file + ": file not found or unreadable";
        return false;
    }
    if (text->size() > options.maxFileBytes) {
        out = TMXMapInfo();
        out.file = file;
        error = file + ": file too large";
        return false;
    }
    return parseTMX(*text, file, load, out, error, options);
}

} // namespace engine
