#pragma once
// The Tiled map (TMX) reader, as pure data: no node, no texture. TMXTiledMap (TMXTiledMap.h)
// builds the drawable nodes from a TMXMapInfo.
//
// Supported: orthogonal maps; tile layers in plain XML (<tile>), CSV, base64, base64+zlib,
// base64+gzip and base64+zstd, finite or infinite (chunks); group layers (their offsets,
// opacity and visibility are folded into their children); image layers; object groups with
// every kind of object (rectangle, point, ellipse, polygon, polyline, tile object, text);
// object templates (.tx); tilesets embedded or external (.tsx), image-based or image
// collections; typed custom properties (class properties are flattened as "prop.member").
//
// Objects are delivered as ValueMaps in the game's convention: "x" is the file's x truncated to
// whole pixels and "y" is mapHeightPixels - fileY - fileHeight (whole numbers, each truncated), so
// y is up. Keys:
//   "id" int, "name", "type" (the file's "type", or "class" of Tiled 1.9), "x", "y" ints,
//   "width", "height" floats as in the file, "shape" ("rectangle", "point", "ellipse",
//   "polygon", "polyline", "text", "tile"), "rotation" float (only when the file has one),
//   "visible" false (only when hidden); tile objects: "gid" (flags masked off), "flipX",
//   "flipY", "flipDiagonal" bools; polygons "points", polylines "polylinePoints" (the file's
//   point list, relative, y down; TMXObjectInfo::points has them y up); text objects "text".
//   Then the custom properties by name, which win over attributes of the same name. A tile
//   object also takes its tile's properties and class (its own win) and, without a size of its
//   own, the tile's size. Template instances start from the template's object.
// Property types: string (multi-line text content too), int and object -> int, float ->
// float, bool -> bool, color -> text "#aarrggbb", file -> text resolved like every other
// reference, class -> flattened "prop.member" keys (only the members the file writes).
// Object groups keep their offsets as data; objects are not moved by them.
// Infinite maps become finite: the map is the box around the tiles in use (TMXMapInfo's
// originColumn/originRow say where it starts), and objects move with that origin.
#include "engine/core/Types.h"
#include "engine/core/Value.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

namespace tmx {
constexpr uint32_t FLIPPED_HORIZONTALLY = 0x80000000u;
constexpr uint32_t FLIPPED_VERTICALLY = 0x40000000u;
constexpr uint32_t FLIPPED_DIAGONALLY = 0x20000000u;
constexpr uint32_t ROTATED_HEXAGONAL_120 = 0x10000000u;
constexpr uint32_t FLIP_FLAGS = 0xF0000000u;
constexpr uint32_t GID_MASK = 0x0FFFFFFFu;
} // namespace tmx

struct TMXTileInfo {
    int id = 0;        // local id in its tileset
    std::string type;  // "type" or "class"
    std::string image; // image collections: resolved path of the tile's own picture
    int imageWidth = 0, imageHeight = 0;
    ValueMap properties;
};

struct TMXTilesetInfo {
    std::string name;
    std::string source; // resolved path of the .tsx, empty when embedded
    uint32_t firstGid = 1;
    int tileWidth = 0, tileHeight = 0;
    int spacing = 0, margin = 0;
    int tileCount = 0; // 0 when unknown (no tilecount and no image size)
    int columns = 0;   // 0 when unknown (then the texture's width decides)
    Vec2 tileOffset;   // pixels, x right, y down (as in the file)
    std::string image; // resolved path of the tileset picture, empty for collections
    int imageWidth = 0, imageHeight = 0;
    std::map<int, TMXTileInfo> tiles; // tiles that have properties, a type or their own image
    ValueMap properties;

    bool isCollection() const { return image.empty(); }
    // Whether the local id names a tile of this set (unknown counts accept every id).
    bool hasTile(uint32_t localId) const;
    // Source rectangle (pixels, origin top-left) of a tile of an image-based set, given the
    // number of columns to use (columns, or the one computed from the texture).
    Rect sourceRect(uint32_t localId, int columnsToUse) const;
    // Columns for a picture of the given width.
    int columnsForImageWidth(int width) const;
};

struct TMXLayerInfo {
    enum class Kind { Tile, Image };
    Kind kind = Kind::Tile;
    int id = 0;
    std::string name;
    int width = 0, height = 0;  // in tiles (tile layers)
    std::vector<uint32_t> gids; // width*height raw gids (flags kept), row 0 is the top row
    bool visible = true;        // including the enclosing groups
    float opacity = 1;          // including the enclosing groups
    Vec2 offset;                // pixels, x right, y down, including the enclosing groups
    ValueMap properties;
    std::string image; // image layers: resolved path
    int imageWidth = 0, imageHeight = 0;

    uint32_t gidAt(int column, int row) const {
        if (column < 0 || row < 0 || column >= width || row >= height) return 0;
        return gids[size_t(row) * size_t(width) + size_t(column)];
    }
};

enum class TMXObjectShape { Rectangle, Point, Ellipse, Polygon, Polyline, Text, Tile };

// The structured view of one object, beside its ValueMap.
struct TMXObjectInfo {
    int id = 0;
    TMXObjectShape shape = TMXObjectShape::Rectangle;
    std::string name, type;
    double fileX = 0, fileY = 0, width = 0, height = 0, rotation = 0;
    uint32_t gid = 0; // tile objects: raw gid with its flip flags
    bool visible = true;
    std::vector<Vec2> points; // polygon/polyline, relative to (x, y), y up
    std::string text;         // text objects
};

struct TMXObjectGroupInfo {
    int id = 0;
    std::string name;
    ValueMap properties;
    std::vector<ValueMap> objects;
    std::vector<TMXObjectInfo> shapes; // same order as objects
    bool visible = true;
    float opacity = 1;
    Vec2 offset; // pixels, x right, y down, including the enclosing groups
    std::string color;
};

struct TMXMapInfo {
    std::string file; // as given to the parser
    std::string orientation = "orthogonal";
    std::string renderOrder = "right-down";
    int width = 0, height = 0;         // in tiles
    int tileWidth = 0, tileHeight = 0; // in pixels
    bool infinite = false;
    // Infinite maps: the tile at the top-left of the chunks' bounding box; the map is that box.
    int originColumn = 0, originRow = 0;
    std::string backgroundColor;
    ValueMap properties;
    std::vector<TMXTilesetInfo> tilesets;         // sorted by firstGid
    std::vector<TMXLayerInfo> layers;             // tile and image layers in file order
    std::vector<TMXObjectGroupInfo> objectGroups; // in file order

    int pixelWidth() const { return width * tileWidth; }
    int pixelHeight() const { return height * tileHeight; }
    // The tileset that holds a gid (flags are masked off), or nullptr.
    const TMXTilesetInfo* tilesetForGid(uint32_t gid) const;
    const TMXLayerInfo* layer(const std::string& name) const;
    const TMXObjectGroupInfo* objectGroup(const std::string& name) const;
};

struct TMXParseOptions {
    // Largest width*height of one tile layer or chunk area, and of all tile layers together.
    uint64_t maxLayerTiles = 16u * 1024 * 1024;
    uint64_t maxTotalTiles = 32u * 1024 * 1024;
    // Largest number of objects (all groups) and of points of one polygon/polyline.
    size_t maxObjects = 1000000;
    size_t maxPoints = 100000;
    // Largest referenced file (tileset, template) that is read, and most files read.
    size_t maxFileBytes = 64u * 1024 * 1024;
    size_t maxFiles = 256;
    // Largest amount of property text, object points and copies of them (templates, tiles'
    // properties given to tile objects) that one map may make, in bytes (roughly).
    size_t maxPayloadBytes = 256u * 1024 * 1024;
};

// Reads a referenced file (.tsx, .tx) by its resolved path; nothing when it cannot be read. It
// may throw TMXFileTooLarge for a file it will not read for its size.
using TMXFileLoader = std::function<std::optional<std::string>(const std::string& path)>;
struct TMXFileTooLarge : std::exception {
    const char* what() const noexcept override { return "file too large"; }
};

// The file loader that reads through FileUtils (search roots).
TMXFileLoader defaultTMXFileLoader();

// Resolves `relative` against the folder of `referencingFile` and folds "." and ".."
// ("res/maps/map1.tmx" + "../texture/t.png" -> "res/texture/t.png"). Absolute paths stay.
std::string resolveTMXPath(const std::string& referencingFile, const std::string& relative);

// Parses map text. `file` names the map in error messages and is the base of relative
// references, which `loader` reads. On failure returns false and sets `error` to a message
// naming the file, the layer or tileset, and the problem.
bool parseTMX(const std::string& xml, const std::string& file, const TMXFileLoader& loader,
              TMXMapInfo& out, std::string& error, const TMXParseOptions& options = {});

// Reads the map file through `loader` (default: FileUtils) and parses it.
bool parseTMXFile(const std::string& file, TMXMapInfo& out, std::string& error,
                  const TMXFileLoader& loader = {}, const TMXParseOptions& options = {});

} // namespace engine
