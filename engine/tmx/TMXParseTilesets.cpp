// Tilesets: embedded or external (.tsx), image-based or image collections, and their tiles.
#include "engine/tmx/TMXParser.h"

#include <algorithm>

namespace engine::tmx::detail {

namespace {

// The picture of an image-based set; its size also gives the columns and tile count when unset.
void readTilesetImage(pugi::xml_node image, const std::string& baseFile, TMXTilesetInfo& ts) {
    std::string source = image.attribute("source").as_string();
    if (source.empty())
        fail("Tileset '" + quoted(ts.name) +
             "' has an image without a source (embedded images are not supported)");
    ts.image = resolveTMXPath(baseFile, source);
    // A missing size reads as 0; the columns and tile count then stay as the file gave them, and
    // TMXLayer::init can take the columns from the loaded texture.
    int64_t iw = intAttr(image, "width", 0, "<image>"), ih = intAttr(image, "height", 0, "<image>");
    // Checked in 64 bits before the values are narrowed to int.
    if (iw < 0 || ih < 0 || iw > (1 << 20) || ih > (1 << 20))
        fail("Invalid image size in tileset '" + quoted(ts.name) + "'");
    ts.imageWidth = int(iw);
    ts.imageHeight = int(ih);
    // Columns written in the file take precedence over computed ones.
    if (ts.columns == 0 && ts.imageWidth > 0) ts.columns = ts.columnsForImageWidth(ts.imageWidth);
    if (ts.tileCount == 0 && ts.imageWidth > 0 && ts.imageHeight > 0) {
        // n rows have n - 1 gaps between them, so adding one spacing lets the height divide
        // evenly. Height 68, margin 1, spacing 2 and tile height 32 give 68 usable pixels, and 68
        // / 34 is 2 rows.
        int usable = ts.imageHeight - 2 * ts.margin + ts.spacing;
        // The divisor is positive because parseTilesetElement checks the tile size and spacing
        // before it calls this.
        int rows = usable > 0 ? usable / (ts.tileHeight + ts.spacing) : 0;
        ts.tileCount = ts.columnsForImageWidth(ts.imageWidth) * rows;
    }
}

} // namespace

void Parser::parseMapTileset(pugi::xml_node node) {
    // A missing firstgid reads as 0, which the check below rejects.
    int64_t firstGid = intAttr(node, "firstgid", 0, "<tileset>");
    std::string source = node.attribute("source").as_string();
    std::string label = source.empty() ? std::string(node.attribute("name").as_string()) : source;
    if (firstGid <= 0 || firstGid > int64_t(tmx::GID_MASK))
        fail("Invalid firstgid " + std::to_string(firstGid) + " of tileset '" + quoted(label) +
             "'");
    TMXTilesetInfo ts;
    if (!source.empty()) {
        // Copied out of the cache, so the same file can appear in a map more than once with
        // different first gids.
        ts = externalTileset(resolveTMXPath(file_, source), source);
    } else {
        // An embedded tileset's paths are relative to the map file, those of an external one to
        // its own file.
        parseTilesetElement(node, file_, ts);
    }
    // Set after the branches, because the assignment from the cache replaces the whole struct.
    ts.firstGid = uint32_t(firstGid);
    // The file's order is kept. TMXLayer::texturesFor later takes the next tileset's first gid as
    // the end of this one's range.
    map_.tilesets.push_back(std::move(ts));
}

const TMXTilesetInfo& Parser::externalTileset(const std::string& path, const std::string& label) {
    // A hit reads no file and charges no properties again, so a tileset counts once against the
    // limits.
    if (auto it = tsxCache_.find(path); it != tsxCache_.end()) return *it->second;
    std::string what = "Error loading tileset '" + quoted(label) + "' (" + quoted(path) + ")";
    std::string text = readReferenced(what, path);
    pugi::xml_document doc;
    loadXml(doc, text, what + ": ");
    pugi::xml_node node = doc.child("tileset");
    if (!node) fail(what + ": not a tileset file (no <tileset> element)");
    auto ts = std::make_unique<TMXTilesetInfo>();
    // Errors from inside the tileset name only the element, so the path of the file is put in
    // front of them here.
    try {
        parseTilesetElement(node, path, *ts);
    } catch (const ParseError& e) {
        fail(what + ": " + e.what());
    }
    // The resolved path, not the text written in the map: mapTemplateGid finds a tileset that the
    // map already has by comparing this.
    ts->source = path;
    // Reached only after the whole element was parsed without an error.
    return *(tsxCache_[path] = std::move(ts));
}

void Parser::parseTilesetElement(pugi::xml_node node, const std::string& baseFile,
                                 TMXTilesetInfo& ts) {
    ts.name = node.attribute("name").as_string();
    const std::string ctx = where("tileset", ts.name);
    ts.tileWidth = int(intAttr(node, "tilewidth", 0, ctx));
    ts.tileHeight = int(intAttr(node, "tileheight", 0, ctx));
    int64_t spacing = intAttr(node, "spacing", 0, ctx), margin = intAttr(node, "margin", 0, ctx);
    // Kept in 64 bits until the range check below has passed.
    int64_t tileCount = intAttr(node, "tilecount", 0, ctx),
            columns = intAttr(node, "columns", 0, ctx);
    // Later code divides by the tile size, so zero must not get through.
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
    // Must come after the tile size, spacing, margin, columns and count are set, since missing
    // columns and counts are computed from them.
    if (pugi::xml_node image = node.child("image")) readTilesetImage(image, baseFile, ts);
    parseTiles(node, baseFile, ts);
}

// Tiles with properties, a type or their own image.
void Parser::parseTiles(pugi::xml_node node, const std::string& baseFile, TMXTilesetInfo& ts) {
    size_t count = 0;
    for (pugi::xml_node tile : node.children("tile")) {
        // Counts elements, not distinct ids, so repeated ids are bounded as well.
        if (++count > (1u << 20))
            fail("Too many <tile> elements in tileset '" + quoted(ts.name) + "'");
        // A missing id reads as -1 and fails in the check below.
        int64_t id = intAttr(tile, "id", -1, "<tile> of tileset '" + quoted(ts.name) + "'");
        if (id < 0 || id > int64_t(tmx::GID_MASK))
            fail("Invalid tile id " + std::to_string(id) + " in tileset '" + quoted(ts.name) + "'");
        // A repeated id continues the same entry: its type is overwritten, its properties are
        // merged by name, and its image stays when the later element has none.
        TMXTileInfo& info = ts.tiles[int(id)];
        info.id = int(id);
        // "type" wins over "class"; without either the type is empty.
        info.type = tile.attribute("type") ? tile.attribute("type").as_string()
                                           : tile.attribute("class").as_string();
        parseProperties(tile, info.properties, baseFile);
        if (pugi::xml_node image = tile.child("image")) {
            std::string source = image.attribute("source").as_string();
            // Unlike the picture of the whole set, a tile image without a source is no error; the
            // tile just gets no image path.
            if (!source.empty()) info.image = resolveTMXPath(baseFile, source);
            int64_t iw = intAttr(image, "width", 0, "<image>"),
                    ih = intAttr(image, "height", 0, "<image>");
            // Clamped instead of refused; a size of 0 makes TMXLayer::init use the texture's own
            // size.
            info.imageWidth = int(std::clamp<int64_t>(iw, 0, 1 << 20));
            info.imageHeight = int(std::clamp<int64_t>(ih, 0, 1 << 20));
        }
    }
}

} // namespace engine::tmx::detail
