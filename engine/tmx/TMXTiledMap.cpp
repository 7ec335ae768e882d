/*
 * Turns a parsed TMX map into nodes that draw it. The create functions parse the file or text,
 * check that the pictures fit the memory budget, and build a TMXTiledMap, whose init moves the
 * objects into group nodes and adds a TMXLayer child per layer. The layers share one map info and
 * keep it alive. A layer picks its textures once in init; when drawn, it works out the visible
 * cells and submits a quad for each tile found there. Gid lookups rely on a layer's texture
 * entries having the same indices as the map's tilesets.
 */
#include "engine/tmx/TMXTiledMap.h"

#include "engine/core/FileUtils.h"
#include "engine/core/ImageHeader.h"
#include "engine/core/Log.h"
#include "engine/core/Renderer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <utility>

namespace engine {

namespace {
// A copy of the group with its objects and shapes moved into it.
TMXObjectGroupInfo takeObjects(TMXObjectGroupInfo& group) {
    // Both lists are taken out before the group is copied, so the copy does not duplicate them.
    // The source group is left with empty lists.
    std::vector<ValueMap> objects = std::exchange(group.objects, {});
    std::vector<TMXObjectInfo> shapes = std::exchange(group.shapes, {});
    TMXObjectGroupInfo taken = group; // the rest is small
    taken.objects = std::move(objects);
    taken.shapes = std::move(shapes);
    return taken;
}

TMXTiledMap* failed(const std::string& name, const std::string& error) {
    logError("TMX map \"%s\" not loaded: %s", name.c_str(), error.c_str());
    return nullptr;
}
} // namespace

// Adds up 4 bytes per pixel for the distinct pictures of tilesets, collection tiles and image
// layers, and stops at the first one that goes over. createWithMapInfo calls it before it builds
// any node.
bool picturesFitTheBudget(const TMXMapInfo& map, std::string& error) {
    std::set<std::string> counted;
    long long total = 0;
    auto fits = [&](const std::string& image) {
        std::string path = image.empty() ? "" : FileUtils::instance().fullPathForName(image);
        // Pictures without a path or without a file add nothing, and neither does a path already
        // counted: insert reports false for it, so a picture shared by several tilesets counts
        // once.
        if (path.empty() || !counted.insert(path).second) return true;
        std::string unreadable;
        std::optional<PictureSize> size = pngFileSize(path, unreadable);
        // A picture whose size cannot be read adds nothing. 2048 x 2048 pixels add 16 MB; the 4LL
        // makes the product 64 bits wide.
        if (size) total += 4LL * size->width * size->height;
        if (total <= pictureBudgetBytes) return true;
        error = map.file + ": its pictures would take more than " +
                std::to_string(pictureBudgetBytes >> 20) + " MB: \"" + image + "\" goes over";
        return false;
    };
    for (const TMXTilesetInfo& tileset : map.tilesets) {
        if (!fits(tileset.image)) return false;
        for (const auto& [id, tile] : tileset.tiles)
            if (!fits(tile.image)) return false;
    }
    for (const TMXLayerInfo& layer : map.layers)
        if (!fits(layer.image)) return false;
    return true;
}

// ------------------------------------------------------------------------------ TMXObjectGroup

TMXObjectGroup* TMXObjectGroup::create(TMXObjectGroupInfo info) {
    auto* group = new TMXObjectGroup();
    group->info_ = std::move(info);
    group->autorelease();
    return group;
}

// Returns a copy of the first object with this name, or an empty map when there is none.
ValueMap TMXObjectGroup::getObject(const std::string& name) const {
    for (const ValueMap& object : info_.objects)
        if (valueAt(object, "name").asString() == name) return object;
    return {};
}

// ------------------------------------------------------------------------------------ TMXLayer

TMXTileQuadFlags tmxQuadFlags(uint32_t rawGid) {
    TMXTileQuadFlags f;
    // A diagonal flip swaps the axes, which equals a quarter turn plus one mirroring. The turn
    // goes into rotated, and the mirroring inverts flipY. With the horizontal and diagonal flags
    // set, the result is rotated, flipX and flipY.
    bool h = rawGid & tmx::FLIPPED_HORIZONTALLY, v = rawGid & tmx::FLIPPED_VERTICALLY,
         d = rawGid & tmx::FLIPPED_DIAGONALLY;
    f.rotated = d;
    f.flipX = h;
    f.flipY = v != d;
    return f;
}

TMXLayer* TMXLayer::create(std::shared_ptr<const TMXMapInfo> map, size_t layerIndex) {
    return createAutoreleased<TMXLayer>(std::move(map), layerIndex);
}

bool TMXLayer::init(std::shared_ptr<const TMXMapInfo> map, size_t layerIndex) {
    if (!map || layerIndex >= map->layers.size()) return false;
    // Shared ownership keeps the map info alive as long as the layer, which holds pointers to its
    // tilesets.
    map_ = std::move(map);
    index_ = layerIndex;
    const TMXLayerInfo& layer = info();
    setName(layer.name);
    setVisible(layer.visible);
    // Clamped first so that the result fits uint8_t; an opacity of 0.5 gives 127.5, rounded to
    // 128.
    setOpacity(uint8_t(std::lround(std::clamp(layer.opacity, 0.0f, 1.0f) * 255)));
    // Offsets in the file point down, node positions up.
    setPosition(layer.offset.x, -layer.offset.y);
    setContentSize(Size(float(map_->pixelWidth()), float(map_->pixelHeight())));

    // An image layer ends here with an empty tilesets_; drawing it needs just image_.
    if (layer.kind == TMXLayerInfo::Kind::Image) {
        if (!layer.image.empty())
            image_ = TextureCache::instance().addImageInBackground(layer.image);
        return true;
    }

    // Textures of the tilesets that this layer uses (only those: a map may have many).
    std::vector<bool> used(map_->tilesets.size(), false);
    // Remembers the previous gid so that runs of the same tile are looked up once. The flip bits
    // are masked off first, so they do not break a run.
    uint32_t last = 0;
    for (uint32_t raw : layer.gids) {
        uint32_t gid = raw & tmx::GID_MASK;
        if (gid == 0 || gid == last) continue;
        last = gid;
        // The result points into map_->tilesets, so the pointer difference is the tileset's index.
        if (const TMXTilesetInfo* ts = map_->tilesetForGid(gid))
            used[size_t(ts - map_->tilesets.data())] = true;
    }
    // Unused tilesets get an entry too, so that an index means the same tileset here and in the
    // map.
    tilesets_.resize(map_->tilesets.size());
    for (size_t i = 0; i < map_->tilesets.size(); ++i) {
        const TMXTilesetInfo& ts = map_->tilesets[i];
        TilesetTextures& tt = tilesets_[i];
        // Set before unused tilesets are skipped, because texturesFor reads the first gid of the
        // next entry, used or not.
        tt.tileset = &ts;
        if (!used[i]) continue;
        if (!ts.isCollection()) {
            tt.texture = TextureCache::instance().addImageInBackground(ts.image);
            // The texture's width decides only when the file gave neither columns nor an image
            // width.
            tt.columns =
                ts.columns > 0 ? ts.columns : ts.columnsForImageWidth(tt.texture->getPixelsWide());
            if (tt.columns <= 0) tt.columns = 1;
            // The reach is how far a tile can stick out of its cell, and visibleCells widens its
            // range by it. A 64 pixel tile on a 32 pixel grid with an x offset of 8 reaches 40.
            reachX_ = std::max(reachX_,
                               float(ts.tileWidth - map_->tileWidth) + std::fabs(ts.tileOffset.x));
            reachY_ = std::max(reachY_, float(ts.tileHeight - map_->tileHeight) +
                                            std::fabs(ts.tileOffset.y));
        } else {
            // Covers the whole collection, not just the tiles this layer uses. Each picture has
            // its own size, so the largest reach is kept.
            for (const auto& [id, tile] : ts.tiles) {
                if (tile.image.empty()) continue;
                Texture* t = TextureCache::instance().addImage(tile.image);
                tt.tileTextures[id] = t;
                int w = tile.imageWidth > 0 ? tile.imageWidth : t->getPixelsWide();
                int h = tile.imageHeight > 0 ? tile.imageHeight : t->getPixelsHigh();
                reachX_ =
                    std::max(reachX_, float(w - map_->tileWidth) + std::fabs(ts.tileOffset.x));
                reachY_ =
                    std::max(reachY_, float(h - map_->tileHeight) + std::fabs(ts.tileOffset.y));
            }
        }
    }
    // Tiles smaller than a cell give negative differences, which would shrink the visible range
    // instead of widening it.
    reachX_ = std::max(reachX_, 0.0f);
    reachY_ = std::max(reachY_, 0.0f);
    return true;
}

uint32_t TMXLayer::getTileGIDAt(const Vec2& tileCoordinate, uint32_t* flags) const {
    const TMXLayerInfo& layer = info();
    uint32_t raw = 0;
    // Tested as floats before the casts, since casting NaN or a huge value to int is undefined.
    // Fractions are cut off: (3.7, 2.2) reads column 3, row 2. Image layers and positions outside
    // give gid 0 and no flags.
    if (layer.kind == TMXLayerInfo::Kind::Tile && std::isfinite(tileCoordinate.x) &&
        std::isfinite(tileCoordinate.y) && tileCoordinate.x >= 0 && tileCoordinate.y >= 0 &&
        tileCoordinate.x < float(layer.width) && tileCoordinate.y < float(layer.height))
        raw = layer.gidAt(int(tileCoordinate.x), int(tileCoordinate.y));
    if (flags) *flags = raw & tmx::FLIP_FLAGS;
    return raw & tmx::GID_MASK;
}

// The lower left corner of the cell in the layer's space. Rows count from the top but y goes up:
// with 10 rows of 32 pixels, row 0 is at y 288 and row 9 at y 0. The coordinate is not checked
// against the map's size.
Vec2 TMXLayer::getPositionAt(const Vec2& tileCoordinate) const {
    return Vec2(tileCoordinate.x * float(map_->tileWidth),
                (float(map_->height) - 1 - tileCoordinate.y) * float(map_->tileHeight));
}

const TMXLayer::TilesetTextures* TMXLayer::texturesForGid(uint32_t gid) const {
    const TMXTilesetInfo* ts = map_->tilesetForGid(gid);
    if (!ts) return nullptr;
    return &tilesets_[size_t(ts - map_->tilesets.data())];
}

void TMXLayer::draw(Renderer& renderer, const AffineTransform& transform, Color4B color) {
    // Reset before the early return, so a fully transparent layer reports 0 draws.
    lastDrawCount_ = 0;
    if (color.a == 0) return;
    if (isImageLayer())
        drawImage(renderer, transform, color);
    else
        drawTiles(renderer, transform, color);
}

void TMXLayer::drawImage(Renderer& renderer, const AffineTransform& transform, Color4B color) {
    if (!image_) return;
    const TMXLayerInfo& layer = info();
    // The size given in the file wins over the texture's. The source rectangle below is the whole
    // texture, so the picture is scaled to that size.
    float w = float(layer.imageWidth > 0 ? layer.imageWidth : image_->getPixelsWide());
    float h = float(layer.imageHeight > 0 ? layer.imageHeight : image_->getPixelsHigh());
    TextureQuad q;
    q.texture = image_.get();
    q.source = Rect(0, 0, float(image_->getPixelsWide()), float(image_->getPixelsHigh()));
    // Puts the picture's top edge at the top of the map: in a map 320 pixels high, a picture of
    // height 100 starts at y 220.
    q.quad = Rect(0, float(map_->pixelHeight()) - h, w, h);
    q.color = color;
    renderer.drawTexture(q, transform);
    lastDrawCount_ = 1;
}

void TMXLayer::drawTiles(Renderer& renderer, const AffineTransform& transform, Color4B color) {
    lastDrawCount_ = 0;
    std::optional<CellRange> cells = visibleCells(renderer.visibleRect(), transform);
    if (!cells) return;
    TextureQuad quad;
    quad.color = color;
    // Lives through the whole loop, so neighbouring cells of the same tileset share one lookup.
    TilesetLookup lookup;
    // Rows go from the top down, so tiles of lower rows are submitted after those above them.
    for (int row = cells->firstRow; row <= cells->lastRow; ++row)
        for (int column = cells->firstColumn; column <= cells->lastColumn; ++column)
            if (drawCell(renderer, transform, quad, lookup, row, column)) ++lastDrawCount_;
}

// The range of cells that may show in the visible rectangle, or nothing when the layer lies
// outside it. The indices are clamped to the layer, and drawCell relies on that when it reads gids
// unchecked.
std::optional<TMXLayer::CellRange> TMXLayer::visibleCells(const Rect& visible,
                                                          const AffineTransform& transform) const {
    const TMXLayerInfo& layer = info();
    // An empty layer has no last index to clamp to; the upper bound would be -1.
    if (layer.width <= 0 || layer.height <= 0) return std::nullopt;
    const float tw = float(map_->tileWidth), th = float(map_->tileHeight);
    const int rows = map_->height;
    // A node scaled to zero has no inverse transform and nothing to show.
    float det = transform.a * transform.d - transform.b * transform.c;
    if (det == 0 || !std::isfinite(det)) return std::nullopt;
    // The visible rectangle in this layer's space; tiles larger than a cell reach up and right
    // of it (and tile offsets anywhere).
    Rect box = boundingBoxOf(visible, transform.inverse());
    float minX = box.getMinX() - reachX_, maxX = box.getMaxX() + reachX_;
    float minY = box.getMinY() - reachY_, maxY = box.getMaxY() + reachY_;
    // Written as a negated condition so that NaN, which fails every comparison, also ends here.
    if (!(maxX >= 0 && maxY >= 0 && std::isfinite(minX) && std::isfinite(minY) &&
          std::isfinite(maxX) && std::isfinite(maxY)))
        return std::nullopt;
    // node y of row r is (rows - 1 - r) * th
    if (double(minX) / tw >= layer.width ||
        double(rows) - 1 - std::floor(double(maxY) / th) >= layer.height ||
        double(rows - 1) - std::floor(double(minY) / th) < 0)
        return std::nullopt;
    // Clamps while still in double, because far-off positions may not fit an int. The test above
    // is needed first: clamping alone would turn a layer fully out of view into its edge row or
    // column.
    auto clampIndex = [](double v, int hi) { return int(std::clamp(v, 0.0, double(hi))); };
    // The upper edge gives the first row, since y goes up and rows go down. With 10 rows of 32
    // pixels and y from 0 to 100 visible, the rows are 9 - 3 = 6 to 9 - 0 = 9.
    return CellRange{
        clampIndex(std::floor(double(minX) / tw), layer.width - 1),
        clampIndex(std::floor(double(maxX) / tw), layer.width - 1),
        clampIndex(double(rows - 1) - std::floor(double(maxY) / th), layer.height - 1),
        clampIndex(double(rows - 1) - std::floor(double(minY) / th), layer.height - 1)};
}

const TMXLayer::TilesetTextures* TMXLayer::texturesFor(uint32_t gid, TilesetLookup& lookup) const {
    // Skips the search while the gid stays within the range of the tileset found last.
    if (lookup.current && gid >= lookup.firstGid && gid < lookup.endGid) return lookup.current;
    lookup.current = texturesForGid(gid);
    // A failed search has already cleared lookup.current, so the old range is not used for the
    // next cell.
    if (!lookup.current) return nullptr;
    lookup.firstGid = lookup.current->tileset->firstGid;
    size_t next = size_t(lookup.current - tilesets_.data()) + 1;
    // The range ends where the next tileset begins, which needs tilesets in ascending order of
    // first gid. The last one gets an end above every masked gid.
    lookup.endGid = next < tilesets_.size() ? tilesets_[next].tileset->firstGid : 0xFFFFFFFFu;
    return lookup.current;
}

// Returns true only when a quad was submitted, which is what the draw count counts. The quad is
// reused between cells, so everything except its colour is set again here.
bool TMXLayer::drawCell(Renderer& renderer, const AffineTransform& transform, TextureQuad& q,
                        TilesetLookup& lookup, int row, int column) const {
    const TMXLayerInfo& layer = info();
    uint32_t raw = layer.gids[size_t(row) * size_t(layer.width) + size_t(column)];
    uint32_t gid = raw & tmx::GID_MASK;
    if (gid == 0) return false;
    const TilesetTextures* textures = texturesFor(gid, lookup);
    if (!textures) return false;
    const TMXTilesetInfo& ts = *textures->tileset;
    // The tile's number within its own tileset, counted from 0.
    uint32_t local = gid - ts.firstGid;
    if (!ts.isCollection()) {
        if (!textures->texture) return false;
        q.texture = textures->texture.get();
        q.source = ts.sourceRect(local, textures->columns);
    } else {
        auto it = textures->tileTextures.find(int(local));
        // Collections may have gaps or tiles without a picture; such a cell draws nothing.
        if (it == textures->tileTextures.end()) return false;
        const Texture* t = it->second.get();
        q.texture = t;
        q.source = Rect(0, 0, float(t->getPixelsWide()), float(t->getPixelsHigh()));
    }
    Size size = ts.isCollection() ? q.source.size : Size(float(ts.tileWidth), float(ts.tileHeight));
    TMXTileQuadFlags f = tmxQuadFlags(raw);
    q.rotated = f.rotated;
    q.flipX = f.flipX;
    q.flipY = f.flipY;
    float cellX = float(column) * float(map_->tileWidth);
    // Counted from the bottom of the map, as in getPositionAt. The quad starts at the cell's lower
    // left corner, so larger tiles extend up and to the right.
    float cellY = float(map_->height - 1 - row) * float(map_->tileHeight);
    // The tile offset's y points down in the file, so it is subtracted: an offset of 4 moves the
    // picture 4 pixels down.
    q.quad = Rect(Vec2(cellX + ts.tileOffset.x, cellY - ts.tileOffset.y), size);
    renderer.drawTexture(q, transform);
    return true;
}

// --------------------------------------------------------------------------------- TMXTiledMap

TMXTiledMap* TMXTiledMap::create(const std::string& file) {
    TMXMapInfo info;
    std::string error;
    if (parseTMXFile(file, info, error)) return createWithMapInfo(std::move(info));
    return failed(file, error);
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& xml, const std::string& resourcePath) {
    TMXMapInfo info;
    std::string error;
    // No file is read for the map itself; resourcePath stands in as its path, against which
    // references are resolved and which error messages begin with.
    if (parseTMX(xml, resourcePath, defaultTMXFileLoader(), info, error))
        return createWithMapInfo(std::move(info));
    return failed(resourcePath, error);
}

// The budget is checked here, so maps from files, from text and from a ready map info all pass
// through it.
TMXTiledMap* TMXTiledMap::createWithMapInfo(TMXMapInfo info) {
    std::string error;
    if (!picturesFitTheBudget(info, error)) return failed(info.file, error);
    return createAutoreleased<TMXTiledMap>(std::move(info));
}

bool TMXTiledMap::init(TMXMapInfo info) {
    auto shared = std::make_shared<TMXMapInfo>(std::move(info));
    // the groups' objects move into their nodes; the map info keeps the rest
    for (TMXObjectGroupInfo& g : shared->objectGroups)
        objectGroups_.pushBack(TMXObjectGroup::create(takeObjects(g)));
    // From here on the objects are found only in the group nodes; the lists in the shared map info
    // are empty.
    info_ = shared;
    setContentSize(Size(float(info_->pixelWidth()), float(info_->pixelHeight())));
    for (size_t i = 0; i < info_->layers.size(); ++i) {
        TMXLayer* layer = TMXLayer::create(info_, i);
        if (!layer) return false;
        // The index serves as the child's order, which keeps the layers in the sequence of the map
        // info.
        addChild(layer, int(i));
    }
    return true;
}

TMXLayer* TMXTiledMap::getLayer(const std::string& name) const {
    // The first child with this name wins. The cast skips children that are not layers, since
    // other nodes can be added to the map too.
    for (Node* child : getChildren())
        if (auto* layer = dynamic_cast<TMXLayer*>(child); layer && layer->getLayerName() == name)
            return layer;
    return nullptr;
}

std::vector<TMXLayer*> TMXTiledMap::getLayers() const {
    std::vector<TMXLayer*> out;
    for (Node* child : getChildren())
        if (auto* layer = dynamic_cast<TMXLayer*>(child)) out.push_back(layer);
    return out;
}

// Gives the first group with this name, or null when there is none.
TMXObjectGroup* TMXTiledMap::getObjectGroup(const std::string& name) const {
    for (TMXObjectGroup* g : objectGroups_)
        if (g->getGroupName() == name) return g;
    return nullptr;
}

} // namespace engine
