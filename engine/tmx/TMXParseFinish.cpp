// After the whole file: tileset order, infinite map layout, gid checks, object conversion.
#include "engine/tmx/TMXParser.h"

#include <algorithm>

namespace engine::tmx::detail {

namespace {

// Completes the map once the elements have been read. Parser::finish sorts the tilesets, turns the
// chunks of an infinite map into ordinary full-size layers, checks the gids of the tile layers and
// converts the pending objects. The order matters: the layers of an infinite map have no gids
// before the layout, and the objects need the final map height and the origin which the layout
// sets. The steps share the parser's map, its chunk lists, which run parallel to the map's layers,
// and its pending groups, which are moved out at the end.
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

// Whether a raw gid is empty or names a tile of some tileset.
bool knownGid(const TMXMapInfo& map, uint32_t raw) {
    // The flip flags sit in the same number as the gid and must be masked off before the lookup.
    uint32_t gid = raw & tmx::GID_MASK;
    if (gid == 0) return true;
    const TMXTilesetInfo* ts = map.tilesetForGid(gid);
    // A tileset found for the gid is not enough: it must also contain the local id, which counts
    // from firstGid. Gid 105 in a tileset starting at 101 is tile 4.
    return ts && ts->hasTile(gid - ts->firstGid);
}

// Reports the gid without its flip flags, so the number can be compared with the tileset's range.
[[noreturn]] void invalidTile(uint32_t raw, const std::string& place) {
    fail("Invalid tile: " + std::to_string(raw & tmx::GID_MASK) + " (" + place + ")");
}

void sortTilesets(std::vector<TMXTilesetInfo>& tilesets) {
    // Sorting puts equal firstgids next to each other, so comparing neighbours finds every
    // duplicate.
    std::stable_sort(
        tilesets.begin(), tilesets.end(),
        [](const TMXTilesetInfo& a, const TMXTilesetInfo& b) { return a.firstGid < b.firstGid; });
    for (size_t i = 1; i < tilesets.size(); ++i)
        if (tilesets[i].firstGid == tilesets[i - 1].firstGid)
            fail("Two tilesets with firstgid " + std::to_string(tilesets[i].firstGid));
}

// Cells from (minX, minY) to (maxX, maxY), exclusive.
struct TileBox {
    // 64-bit, because a chunk's position plus its size is computed here before anything has
    // checked that it fits an int.
    int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// The box around the tiles in use (Tiled pads chunks to 16x16 with empty cells, so the chunks'
// own box would depend on how the file was saved); without any tile in use, the chunks' box;
// without chunks, the map's width and height from (0, 0).
TileBox usedBox(const std::vector<std::vector<Chunk>>& layers, int width, int height) {
    TileBox box;
    // Tells the first rectangle from later ones. Without it the initial box at (0, 0) would be
    // merged in and stretch the result to the origin.
    bool any = false;
    auto include = [&](int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
        if (!any) {
            box = {x0, y0, x1, y1};
            any = true;
            return;
        }
        box.minX = std::min(box.minX, x0), box.minY = std::min(box.minY, y0);
        box.maxX = std::max(box.maxX, x1), box.maxY = std::max(box.maxY, y1);
    };
    for (auto& chunks : layers)
        for (auto& c : chunks)
            for (int r = 0; r < c.height; ++r)
                for (int k = 0; k < c.width; ++k)
                    if (c.gids[size_t(r) * size_t(c.width) + size_t(k)] & tmx::GID_MASK)
                        include(int64_t(c.x) + k, int64_t(c.y) + r, int64_t(c.x) + k + 1,
                                int64_t(c.y) + r + 1);
    if (!any)
        for (auto& chunks : layers)
            for (auto& c : chunks)
                include(c.x, c.y, int64_t(c.x) + c.width, int64_t(c.y) + c.height);
    // The declared size may be 0x0 here; layOutChunks refuses such an empty box.
    if (!any) box = {0, 0, width, height};
    return box;
}

// Copies chunks into the cells of a layer `w` wide that covers the box.
void copyChunks(const std::vector<Chunk>& chunks, const TileBox& box, uint64_t w,
                std::vector<uint32_t>& gids) {
    for (const Chunk& c : chunks) {
        // clipped to the box: padding cells may lie outside it
        int64_t x0 = std::max<int64_t>(c.x, box.minX),
                x1 = std::min<int64_t>(int64_t(c.x) + c.width, box.maxX);
        int64_t y0 = std::max<int64_t>(c.y, box.minY),
                y1 = std::min<int64_t>(int64_t(c.y) + c.height, box.maxY);
        for (int64_t y = y0; y < y1; ++y) {
            // A chunk wholly left or right of the box has no columns to copy. Going on would turn
            // the negative x1 - x0 into a huge count.
            if (x0 >= x1) break;
            // src counts in the chunk's own rows and dst in the layer's. With box.minX -13 and a
            // chunk at x -16, x0 is -13, so copying starts at chunk column 3 and layer column 0.
            size_t src = size_t(y - c.y) * size_t(c.width) + size_t(x0 - c.x);
            size_t dst = size_t(y - box.minY) * size_t(w) + size_t(x0 - box.minX);
            std::copy_n(c.gids.begin() + ptrdiff_t(src), size_t(x1 - x0),
                        gids.begin() + ptrdiff_t(dst));
        }
    }
}

// Every gid must name a tile of some tileset.
void checkLayerGids(const TMXMapInfo& map) {
    for (const auto& layer : map.layers) {
        if (layer.kind != TMXLayerInfo::Kind::Tile) continue;
        // Remembers the last gid that passed, so a run of equal tiles costs one lookup. Flipped
        // copies match too, since g is masked.
        uint32_t lastOk = 0;
        for (size_t i = 0; i < layer.gids.size(); ++i) {
            uint32_t g = layer.gids[i] & tmx::GID_MASK;
            if (g == 0 || g == lastOk) continue;
            if (!knownGid(map, g))
                invalidTile(g, "layer '" + quoted(layer.name) + "', column " +
                                   std::to_string(i % size_t(layer.width)) + ", row " +
                                   std::to_string(i / size_t(layer.width)));
            lastOk = g;
        }
    }
}

// Checks a tile object's gid; the object takes its tile's class unless it has its own and,
// without a size of its own, the tile's size. Returns the tile's properties, if any.
const ValueMap* adoptTile(const TMXMapInfo& map, TMXObjectInfo& o, const std::string& group) {
    // Has to come first: the local id computed below is only meaningful for a gid that belongs to
    // the tileset.
    if (!knownGid(map, o.gid))
        invalidTile(o.gid,
                    "object " + std::to_string(o.id) + " of object group '" + quoted(group) + "'");
    const TMXTilesetInfo* ts = map.tilesetForGid(o.gid);
    if (!ts) return nullptr;
    const ValueMap* tileProperties = nullptr;
    uint32_t local = (o.gid & tmx::GID_MASK) - ts->firstGid;
    auto it = ts->tiles.find(int(local));
    if (it != ts->tiles.end()) {
        if (o.type.empty()) o.type = it->second.type;
        tileProperties = &it->second.properties;
    }
    // The tile's size is used only if both sides are 0; an object with just one of them set keeps
    // its values.
    if (o.width == 0 && o.height == 0) {
        // A tile with an image of its own may differ in size from the tileset's common tile size,
        // so its image size goes first.
        if (it != ts->tiles.end() && it->second.imageWidth > 0) {
            o.width = it->second.imageWidth;
            o.height = it->second.imageHeight;
        } else {
            o.width = ts->tileWidth;
            o.height = ts->tileHeight;
        }
    }
    return tileProperties;
}

} // namespace

// Must run once, after the whole map has been read: convertObjects moves the pending groups away,
// and layOutChunks replaces the map's declared size.
void Parser::finish() {
    sortTilesets(map_.tilesets);
    if (map_.infinite) layOutChunks();
    checkLayerGids(map_);
    convertObjects();
}

// An infinite map becomes the box around its tiles in use.
void Parser::layOutChunks() {
    // Taken before map_.width and map_.height are overwritten below, as the declared size is the
    // fallback box.
    const TileBox box = usedBox(chunks_, map_.width, map_.height);
    uint64_t w = uint64_t(box.maxX - box.minX), h = uint64_t(box.maxY - box.minY);
    if (w == 0 || h == 0) fail("Infinite map without any tile data");
    // Checked again although the chunks passed the budget while being read, because the gaps
    // between them now count as well. Two 16x16 chunks at x 0 and 1600 hold 512 cells but can span
    // 1616x16, which is 25856.
    if (w * h > options_.maxLayerTiles)
        fail("Infinite map too large: its chunks span " + std::to_string(w) + "x" +
             std::to_string(h) + " tiles (at most " + std::to_string(options_.maxLayerTiles) + ")");
    size_t tileLayers = 0;
    for (auto& l : map_.layers)
        tileLayers += l.kind == TMXLayerInfo::Kind::Tile;
    // Each tile layer gets the full box, even one with few or no chunks, so the total is the box
    // times the number of tile layers.
    if (w * h * tileLayers > options_.maxTotalTiles)
        fail("Infinite map too large: " + std::to_string(tileLayers) + " layers of " +
             std::to_string(w) + "x" + std::to_string(h) + " tiles");
    if (int64_t(w) * map_.tileWidth > (1 << 30) || int64_t(h) * map_.tileHeight > (1 << 30))
        fail("Infinite map too large in pixels");
    map_.width = int(w);
    map_.height = int(h);
    // Keeps the file's cell that became (0, 0); it is negative if tiles lie left of or above the
    // file's origin.
    map_.originColumn = int(box.minX);
    map_.originRow = int(box.minY);
    for (size_t li = 0; li < map_.layers.size(); ++li) {
        TMXLayerInfo& layer = map_.layers[li];
        if (layer.kind != TMXLayerInfo::Kind::Tile) continue;
        layer.width = int(w);
        layer.height = int(h);
        layer.gids.assign(size_t(w) * size_t(h), 0);
        // li indexes both lists, so chunks_ must have an entry for each layer, image layers
        // included.
        copyChunks(chunks_[li], box, w, layer.gids);
    }
}

// Objects in the game's coordinates.
void Parser::convertObjects() {
    const int mapH = map_.pixelHeight();
    // Moves objects along with the tiles. With originColumn -16 and 32 pixel tiles the shift is
    // -512, so an object at x -500 ends up at 12.
    const double shiftX = double(map_.originColumn) * map_.tileWidth;
    const double shiftY = double(map_.originRow) * map_.tileHeight;
    for (PendingGroup& pg : groups_) {
        TMXObjectGroupInfo& g = pg.group;
        g.objects.reserve(pg.objects.size());
        g.shapes.reserve(pg.objects.size());
        for (PendingObject& po : pg.objects) {
            TMXObjectInfo& o = po.info;
            const ValueMap* tileProperties =
                o.shape == TMXObjectShape::Tile ? adoptTile(map_, o, g.name) : nullptr;
            o.fileX -= shiftX;
            o.fileY -= shiftY;
            // Must come before the move of o in the next line, as the value map is filled from o.
            // tileProperties points into the map's tilesets, which stay unchanged during this
            // loop.
            g.objects.push_back(objectValueMap(po, mapH, tileProperties));
            g.shapes.push_back(std::move(o));
        }
        map_.objectGroups.push_back(std::move(g));
    }
}

// Custom properties win over the attributes, which win over the tile's properties.
ValueMap Parser::objectValueMap(PendingObject& po, int mapHeight, const ValueMap* tileProperties) {
    const TMXObjectInfo& o = po.info;
    // try_emplace leaves an existing key alone, so the order of insertion is the order of
    // precedence: whatever is put in first wins.
    ValueMap m = std::move(po.properties);
    m.try_emplace("id", Value(o.id));
    m.try_emplace("name", Value(o.name));
    m.try_emplace("type", Value(o.type));
    m.try_emplace("x", Value(truncToInt(o.fileX)));
    // Turns the downward y of the file into one counted up from the map's bottom: with a map
    // height of 320, fileY 40 and height 32 it is 320 - 40 - 32 = 248. The sum is done in double
    // so that it cannot overflow an int.
    m.try_emplace("y", Value(truncToInt(double(mapHeight) - double(truncToInt(o.fileY)) -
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
    if (o.shape == TMXObjectShape::Polygon) m.try_emplace("points", Value(std::move(po.rawPoints)));
    if (o.shape == TMXObjectShape::Polyline)
        m.try_emplace("polylinePoints", Value(std::move(po.rawPoints)));
    if (tileProperties)
        for (const auto& [k, v] : *tileProperties) {
            // Charged for each tile property, also when its key is already taken. A key of 5
            // characters with a 10 character value costs 5 + 64 + 10 = 79.
            charge(k.size() + 64 + (v.isNull() ? 0 : v.asString().size()));
            // Copied and not moved, since the tile's properties belong to the tileset and serve
            // other objects with the same tile.
            m.try_emplace(k, v);
        }
    return m;
}

} // namespace engine::tmx::detail
