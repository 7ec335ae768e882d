#pragma once
// The map node of a Tiled map (TMX): its tile and image layers as child nodes, its object
// groups as key-value maps. The file is read by the parser of TMXMapInfo.h.
//
//   TMXTiledMap* map = TMXTiledMap::create("res/maps/map1.tmx");
//   map->getLayer("bg1")->setLocalZOrder(3);
//   for (const ValueMap& o : map->getObjectGroup("collision")->getObjects()) ...
//
// Node space: y up, (0, 0) is the map's bottom-left corner, the content size is the map's
// size in pixels. Tile (0, 0) of the file (top-left) lies at (0, (rows - 1) * tileHeight).
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Texture.h"
#include "engine/tmx/TMXMapInfo.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Renderer;
struct TextureQuad;

// One object group: its name, its own properties and its objects.
class TMXObjectGroup : public Ref {
  public:
    static TMXObjectGroup* create(TMXObjectGroupInfo info);

    const std::string& getGroupName() const { return info_.name; }
    const ValueMap& getProperties() const { return info_.properties; }
    const Value& getProperty(const std::string& name) const {
        return valueAt(info_.properties, name);
    }
    const std::vector<ValueMap>& getObjects() const { return info_.objects; }
    // The first object with this "name", or an empty map.
    ValueMap getObject(const std::string& name) const;
    // Shapes, points and file coordinates of the objects, in the same order as getObjects().
    const std::vector<TMXObjectInfo>& getObjectInfos() const { return info_.shapes; }
    // The group's offset (with its enclosing groups') in node space: x right, y up.
    Vec2 getPositionOffset() const { return Vec2(info_.offset.x, -info_.offset.y); }
    bool isVisible() const { return info_.visible; }
    float getOpacity() const { return info_.opacity; }
    const TMXObjectGroupInfo& getInfo() const { return info_; }

  private:
    TMXObjectGroupInfo info_;
};

// How one tile is put on screen: the quad that TMXLayer hands to Renderer::drawTexture.
// Flip flags map as follows: horizontal -> flipX, vertical -> flipY, diagonal -> rotated plus
// a vertical flip (a diagonal flip is a transpose: turned 90 degrees counter-clockwise, then
// mirrored top to bottom; the renderer turns a `rotated` source counter-clockwise and then
// applies flipX/flipY to the picture as shown).
struct TMXTileQuadFlags {
    bool flipX = false, flipY = false, rotated = false;
};
TMXTileQuadFlags tmxQuadFlags(uint32_t rawGid);

// A tile layer or an image layer of the map.
class TMXLayer : public Node {
  public:
    static TMXLayer* create(std::shared_ptr<const TMXMapInfo> map, size_t layerIndex);
    using Node::init;
    bool init(std::shared_ptr<const TMXMapInfo> map, size_t layerIndex);

    const std::string& getLayerName() const { return info().name; }
    bool isImageLayer() const { return info().kind == TMXLayerInfo::Kind::Image; }
    // In tiles.
    Size getLayerSize() const { return Size(float(info().width), float(info().height)); }
    Size getMapTileSize() const { return Size(float(map_->tileWidth), float(map_->tileHeight)); }
    const ValueMap& getProperties() const { return info().properties; }
    const Value& getProperty(const std::string& name) const {
        return valueAt(info().properties, name);
    }
    // The gid at (column, row), row 0 at the top; flip flags masked off and returned in *flags.
    uint32_t getTileGIDAt(const Vec2& tileCoordinate, uint32_t* flags = nullptr) const;
    // Bottom-left corner of the cell (column, row) in the layer's node space.
    Vec2 getPositionAt(const Vec2& tileCoordinate) const;
    const TMXLayerInfo& info() const { return map_->layers[index_]; }
    // Quads drawn by the last draw (tests, tools).
    size_t getLastDrawCount() const { return lastDrawCount_; }

  protected:
    void draw(Renderer& renderer, const AffineTransform& transform, Color4B color) override;

  private:
    struct TilesetTextures {
        const TMXTilesetInfo* tileset = nullptr;
        RefPtr<Texture> texture; // image-based sets
        int columns = 1;
        std::map<int, RefPtr<Texture>> tileTextures; // image collections
    };
    // Columns and rows (inclusive) of the cells whose tiles may show.
    struct CellRange {
        int firstColumn, lastColumn, firstRow, lastRow;
    };
    // The tileset of the last cell drawn, and its gid range, for the next cell.
    struct TilesetLookup {
        const TilesetTextures* current = nullptr;
        uint32_t firstGid = 0, endGid = 0;
    };
    void drawTiles(Renderer& renderer, const AffineTransform& transform, Color4B color);
    std::optional<CellRange> visibleCells(const Rect& visible,
                                          const AffineTransform& transform) const;
    const TilesetTextures* texturesFor(uint32_t gid, TilesetLookup& lookup) const;
    // Draws the tile of one cell; false when it has none to show.
    bool drawCell(Renderer& renderer, const AffineTransform& transform, TextureQuad& quad,
                  TilesetLookup& lookup, int row, int column) const;
    void drawImage(Renderer& renderer, const AffineTransform& transform, Color4B color);
    const TilesetTextures* texturesForGid(uint32_t gid) const;

    std::shared_ptr<const TMXMapInfo> map_;
    size_t index_ = 0;
    std::vector<TilesetTextures> tilesets_;
    RefPtr<Texture> image_;
    float reachX_ = 0, reachY_ = 0; // how far a tile may stick out of its cell
    size_t lastDrawCount_ = 0;
};

// What one map's pictures may take once decoded (RGBA): eight 8192 x 8192 tilesets took 2 GB.
constexpr long long pictureBudgetBytes = 256LL << 20;

// False, with `error` naming the map and the picture that goes over, when the pictures the map
// names would take more than the budget. Sizes come from the PNG headers; a picture without one
// is left to the texture loader to report.
bool picturesFitTheBudget(const TMXMapInfo& map, std::string& error);

class TMXTiledMap : public Node {
  public:
    // Reads the map file (resolved through FileUtils). nullptr on failure, with the error
    // (naming the file, the layer and the problem) logged; a caller that needs its text calls
    // parseTMXFile.
    static TMXTiledMap* create(const std::string& file);
    // A map from its XML text; `resourcePath` names it and is the base of relative paths.
    // Fails as create does (parseTMX gives the text).
    static TMXTiledMap* createWithXML(const std::string& xml, const std::string& resourcePath);
    // nullptr (logged) when its pictures do not fit the budget.
    static TMXTiledMap* createWithMapInfo(TMXMapInfo info);

    using Node::init;
    bool init(TMXMapInfo info);

    // The first tile or image layer of this name, or nullptr.
    TMXLayer* getLayer(const std::string& name) const;
    std::vector<TMXLayer*> getLayers() const;
    // The first object group of this name, or nullptr.
    TMXObjectGroup* getObjectGroup(const std::string& name) const;
    const RefVector<TMXObjectGroup>& getObjectGroups() const { return objectGroups_; }
    // In tiles.
    Size getMapSize() const { return Size(float(info_->width), float(info_->height)); }
    // In pixels.
    Size getTileSize() const { return Size(float(info_->tileWidth), float(info_->tileHeight)); }
    const ValueMap& getProperties() const { return info_->properties; }
    const Value& getProperty(const std::string& name) const {
        return valueAt(info_->properties, name);
    }
    // The map as read, except the objects, which moved into getObjectGroups().
    const TMXMapInfo& getMapInfo() const { return *info_; }

  private:
    std::shared_ptr<const TMXMapInfo> info_;
    RefVector<TMXObjectGroup> objectGroups_;
};

} // namespace engine
