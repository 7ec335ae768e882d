/*
 * Checks a parsed level map against a fixed set of rules and collects one line of text per
 * problem. checkLevel() builds a Checker, whose run() goes through the object groups in order and
 * hands each one present to its own check. The checks append to a shared problem list, so one bad
 * object does not stop the others. Pictures are measured with the frame sizes that
 * loadFrameSizes() reads from the sprite sheets. Terrain answers questions about ground in scene
 * coordinates, y up, while the comparison of tiles with collision rectangles paints two pixel
 * rasters in file coordinates, y down.
 */
#include "tools/levels/LevelCheck.h"

#include "engine/core/PropertyList.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace levels {

using engine::Rect;
using engine::TMXMapInfo;
using engine::TMXObjectGroupInfo;
using engine::ValueMap;

namespace {

// The groups a map must have. A name added here is only tested for presence; checking its objects
// also needs a call in run().
const std::vector<std::string> kGroups = {"drash",  "collision", "item",     "coin",
                                          "bricks", "obstacles", "elevators"};
const std::set<std::string> kMonsters = {"bat",      "snail", "flyFly", "bee",
                                         "barnacle", "slime", "poker"};
const std::set<std::string> kBrickTypes = {"CanBreak", "NotBreak",  "CoinBreak",
                                           "AutoFall", "AutoBreak", "GiftBrick"};
const std::set<std::string> kGifts = {"magnet", "fast", "nonstop"};
const std::set<std::string> kMotions = {"moveX", "moveY"};
const std::set<std::string> kTerrain = {"border", "cross", "deadly"};
constexpr int kTile = 32;
// Limits the detailed lines of compareRasters(): with 15 wrong cells, 12 are described and one
// last line counts the other 3.
constexpr size_t kMaxTerrainReports = 12;
constexpr float kCoinRadius = 16; // half a coin picture

// What a pixel row of a tile cell is: nothing, solid, one-way or deadly.
enum class Kind : char { None = '.', Border = 'b', Cross = 'c', Deadly = 'd' };

struct Band {
    Kind kind = Kind::None;
    int top = 0, height = 0; // within the cell, from its top
};

// The part of each tile of res/maps/tiles.png that the collision must cover (its drawing).
Band tileBand(int id) {
    // A band is {kind, first row, number of rows}. Tile 28 covers rows 13 to 31, its lower part,
    // and tile 29 rows 0 to 18, its upper part. Ids not listed get an empty band, so collision
    // over such a tile alone is reported as a mismatch.
    if ((id >= 0 && id <= 23) || id == 34 || id == 35) return {Kind::Border, 0, 32};
    switch (id) {
    case 24:
    case 25:
    case 26:
    case 27:
        return {Kind::Cross, 0, 12};
    case 28:
        return {Kind::Deadly, 13, 19};
    case 29:
        return {Kind::Deadly, 0, 19};
    case 30:
        return {Kind::Deadly, 5, 27};
    case 31:
    case 33:
        return {Kind::Deadly, 0, 32};
    case 32:
        return {Kind::Deadly, 6, 26};
    default:
        return {};
    }
}

const char* kindName(Kind k) {
    switch (k) {
    case Kind::Border:
        return "solid";
    case Kind::Cross:
        return "one-way";
    case Kind::Deadly:
        return "deadly";
    default:
        return "nothing";
    }
}

// Whatever is neither border nor cross counts as deadly, an unknown word too. Terrain sorts its
// rectangles by the same rule, so the two must change together.
Kind metaKind(const std::string& meta) {
    if (meta == "border") return Kind::Border;
    if (meta == "cross") return Kind::Cross;
    return Kind::Deadly;
}

bool has(const ValueMap& o, const std::string& key) {
    return o.count(key) > 0;
}
std::string text(const ValueMap& o, const std::string& key) {
    return engine::valueAt(o, key).asString();
}
float number(const ValueMap& o, const std::string& key) {
    return engine::valueAt(o, key).asFloat();
}

struct FileRect {
    int x = 0, y = 0, w = 0, h = 0; // file pixels, y down
};

class Checker {
  public:
    Checker(const TMXMapInfo& map, const std::string& name, const FrameSizes& frames,
            const std::function<bool(const std::string&)>& backgroundExists,
            const CheckOptions& options)
        : map_(map), name_(name), frames_(frames), backgroundExists_(backgroundExists),
          options_(options), width_(map.pixelWidth()), height_(map.pixelHeight()), terrain_(map) {}

    std::vector<std::string> run() {
        if (map_.tileWidth != kTile || map_.tileHeight != kTile) report("", "tiles are not 32x32");
        for (const std::string& g : kGroups)
            if (!map_.objectGroup(g)) report("", "missing object group '" + g + "'");
        // A missing group has been reported above, so its check is simply skipped. The order of
        // these calls is the order of the problems in the result.
        if (const auto* g = map_.objectGroup("drash")) checkDrash(*g);
        if (const auto* g = map_.objectGroup("collision")) checkTerrain(*g);
        if (const auto* g = map_.objectGroup("item")) checkItems(*g);
        if (const auto* g = map_.objectGroup("coin")) checkCoins(*g);
        if (const auto* g = map_.objectGroup("bricks")) checkBricks(*g);
        if (const auto* g = map_.objectGroup("obstacles")) checkMonsters(*g);
        if (const auto* g = map_.objectGroup("elevators")) checkElevators(*g);
        return problems_;
    }

  private:
    // Builds, for example, "map1.tmx: item: no finish (type 5)". An empty `where` drops the middle
    // part, for problems of the map as a whole.
    void report(const std::string& where, const std::string& what) {
        problems_.push_back(name_ + ": " + (where.empty() ? "" : where + ": ") + what);
    }

    // `shapes` and `objects` of a group run in parallel: index i is the same object in both. The
    // position in the message comes from the shape, in file coordinates, while the checks measure
    // most objects by their scene values.
    std::string where(const TMXObjectGroupInfo& g, size_t i) const {
        const auto& s = g.shapes[i];
        std::ostringstream out;
        out << g.name << " object " << s.id;
        if (!s.name.empty()) out << " '" << s.name << "'";
        out << " at (" << s.fileX << ", " << s.fileY << ")";
        return out.str();
    }

    // Every key in `keys` must be on the object.
    bool requireKeys(const TMXObjectGroupInfo& g, size_t i,
                     std::initializer_list<const char*> keys) {
        // Goes on after a missing key, so that one run names them all. The caller uses the result
        // to skip what depends on the keys.
        bool ok = true;
        for (const char* k : keys)
            if (!has(g.objects[i], k)) {
                report(where(g, i), std::string("missing key '") + k + "'");
                ok = false;
            }
        return ok;
    }

    // The size of a sprite frame, reporting an unknown one.
    const std::pair<int, int>* frame(const TMXObjectGroupInfo& g, size_t i, const std::string& name,
                                     const std::string& what) {
        // The result points into the caller's frame sizes, not to a copy. Null means the problem
        // is already reported, so callers add no line of their own.
        auto it = frames_.find(name);
        if (it == frames_.end()) {
            report(where(g, i), "unknown " + what + " frame '" + name + "'");
            return nullptr;
        }
        return &it->second;
    }

    // A picture whose bottom-left lies at scene (x, bottom), y up: it must lie inside the map.
    void insideMap(const TMXObjectGroupInfo& g, size_t i, float x, float bottom, int w, int h) {
        // Touching an edge is allowed: in a map 960 wide, a picture 70 wide may start at x 890 but
        // not at 891.
        if (x < 0 || bottom < 0 || x + float(w) > float(width_) ||
            bottom + float(h) > float(height_))
            report(where(g, i), "lies outside the map");
    }

    // The picture of a tile-object-like placement: one picture height above (x, y).
    void pictureInside(const TMXObjectGroupInfo& g, size_t i, const std::pair<int, int>& size) {
        const ValueMap& o = g.objects[i];
        // The object's y lies one picture height below the picture's bottom edge: with y 100 and a
        // picture 70 high, the picture spans 170 to 240. standingPicture() uses the same offset
        // and must stay in step.
        insideMap(g, i, number(o, "x"), number(o, "y") + float(size.second), size.first,
                  size.second);
    }

    void checkDrash(const TMXObjectGroupInfo& g) {
        for (const char* k : {"r", "g", "b", "bg"})
            if (!has(g.properties, k))
                report("drash", std::string("missing group property '") + k + "'");
        std::string bg = engine::valueAt(g.properties, "bg").asString();
        // A missing bg already has its own line, so the key is tested again to avoid a second line
        // for the same mistake.
        if (has(g.properties, "bg") && !backgroundExists_(bg))
            report("drash", "unknown background '" + bg + "'");
        for (size_t i = 0; i < g.objects.size(); ++i) {
            if (!requireKeys(g, i, {"name"})) continue;
            if (auto* size = frame(g, i, text(g.objects[i], "name"), "decoration"))
                pictureInside(g, i, *size);
        }
    }

    void checkItems(const TMXObjectGroupInfo& g) {
        int starts = 0, keys = 0, chests = 0, finishes = 0, checkpoints = 0;
        for (size_t i = 0; i < g.objects.size(); ++i) {
            const ValueMap& o = g.objects[i];
            // An object without a type is not counted below, so a start that lacks it also shows
            // up as a wrong number of starts.
            if (!requireKeys(g, i, {"type"})) continue;
            int code = engine::valueAt(o, "type").asInt();
            switch (code) {
            case ITEM_KEY:
                ++keys;
                placed(g, i, "key.png");
                break;
            case ITEM_CHEST:
                ++chests;
                placed(g, i, "chestLock.png");
                break;
            case ITEM_SPRING:
                placed(g, i, "springUp.png");
                break;
            case ITEM_START:
                ++starts;
                // The start is a box, not a picture: its y is already the bottom edge, so no
                // height is added as in pictureInside().
                insideMap(g, i, number(o, "x"), number(o, "y"), int(number(o, "width")),
                          int(number(o, "height")));
                break;
            case ITEM_CHECKPOINT:
                ++checkpoints;
                if (requireKeys(g, i, {"img"})) {
                    placed(g, i, text(o, "img") + "1.png");
                    // The second picture is only looked up to make sure it exists; the position is
                    // judged by the first one.
                    frame(g, i, text(o, "img") + "2.png", "checkpoint");
                }
                break;
            case ITEM_FINISH:
                ++finishes;
                if (requireKeys(g, i, {"img"})) placed(g, i, text(o, "img"));
                break;
            case ITEM_GUN:
                if (requireKeys(g, i, {"name", "rotation", "rotate"}))
                    placed(g, i, text(o, "name"));
                break;
            case ITEM_SIGN:
                // The sign's frame does not depend on the text, so its place is checked even when
                // the text is missing.
                if (requireKeys(g, i, {"text"})) checkSignText(g, i);
                placed(g, i, "sign.png");
                break;
            case ITEM_SPINNER:
                // The frame has to exist, but its size is not used: the space tested is a fixed
                // 70x70 box, raised by its own height like the pictures.
                if (requireKeys(g, i, {"name"}) && frame(g, i, text(o, "name"), "spinner"))
                    insideMap(g, i, number(o, "x") + 1, number(o, "y") + 70, 70, 70);
                break;
            default:
                report(where(g, i), "unknown item code '" + text(o, "type") + "'");
            }
            checkReachable(g, i, code);
        }
        if (starts != 1)
            report("item", std::to_string(starts) + " start objects (type 3), need exactly one");
        if (chests < 3)
            report("item", std::to_string(chests) + " golden chests, need at least three");
        // Spare keys are fine: 4 keys for 3 chests pass, 2 keys for 3 chests do not.
        if (keys < chests)
            report("item",
                   std::to_string(keys) + " keys for " + std::to_string(chests) + " chests");
        if (finishes < 1) report("item", "no finish (type 5)");
        if (checkpoints < 1) report("item", "no checkpoint (type 4)");
    }

    // The sign's bubble shows its text in a font of the printable ASCII characters.
    void checkSignText(const TMXObjectGroupInfo& g, size_t i) {
        std::string t = text(g.objects[i], "text");
        // An empty text and one made of spaces only both give npos here.
        if (t.find_first_not_of(' ') == std::string::npos)
            report(where(g, i), "the sign has no text");
        // The bytes of a non-ASCII UTF-8 character fail this test whether char is signed (they are
        // below the space) or unsigned (they are above '~'). The loop stops at the first one, so a
        // sign gets one such line at most.
        for (char c : t)
            if (c < ' ' || c > '~') {
                report(where(g, i), "the sign's text holds a character the font lacks");
                break;
            }
    }

    // What the ghost must reach is out of solid ground; the start stands over ground, and with
    // the option a wall after the finish keeps the ghost in the map.
    void checkReachable(const TMXObjectGroupInfo& g, size_t i, int code) {
        const ValueMap& o = g.objects[i];
        if (code == ITEM_START) {
            Rect box = objectRect(o);
            outOfSolid(g, i, box);
            // The highest terrain under the box decides, however deep the drop to it. A one-way
            // platform holds the ghost as well as solid ground does; no result means nothing lies
            // between the start and the map's bottom.
            auto below = terrain_.below(box);
            if (!below || (below->second != "border" && below->second != "cross"))
                report(where(g, i),
                       "has no ground below it: the ghost would fall " +
                           std::string(below ? "onto deadly terrain" : "out of the map"));
            return;
        }
        if (code != ITEM_KEY && code != ITEM_CHEST && code != ITEM_CHECKPOINT &&
            code != ITEM_FINISH && code != ITEM_SIGN)
            return;
        // Without a picture the frame is unknown, which checkItems() has already reported through
        // placed() or requireKeys().
        auto picture = standingPicture(o, itemFrame(o), frames_);
        if (!picture) return;
        outOfSolid(g, i, *picture);
        // The wall is searched from the middle of the finish picture, and only when the option
        // asks for it.
        if (code == ITEM_FINISH && options_.wallAfterFinish && !wallAfter(picture->getMidX()))
            report(where(g, i), "no wall after the finish: the ghost can walk off the map's right "
                                "edge (wanted: a column right of it solid from the bottom of the "
                                "map to its top)");
    }

    void outOfSolid(const TMXObjectGroupInfo& g, size_t i, const Rect& box) {
        // Names just the first solid rectangle found, even if the box touches several. Sharing an
        // edge is no overlap, so an object standing exactly on the ground passes.
        const Rect* solid = terrain_.solidOverlapping(box);
        if (!solid) return;
        // The message gives the rectangle's top-left corner in file coordinates, so its upper
        // scene edge is subtracted from the map height: in a map 640 high, an upper edge at 96
        // becomes file y 544.
        std::ostringstream r;
        r << "lies inside solid ground (the collision rectangle at (" << solid->getMinX() << ", "
          << float(height_) - solid->getMaxY() << "), " << solid->size.width << "x"
          << solid->size.height << ")";
        report(where(g, i), r.str());
    }

    bool wallAfter(float x) const {
        // Starts one column right of the one holding x, so ground in the finish's own column does
        // not count. groundTop() follows the ground up from the map's bottom without gaps, so a
        // result that reaches the map height means a full wall.
        for (int c = int(x) / kColumn + 1; c < terrain_.columns(); ++c)
            if (terrain_.groundTop(c).value_or(0) >= float(height_)) return true;
        return false;
    }

    void placed(const TMXObjectGroupInfo& g, size_t i, const std::string& name) {
        if (auto* size = frame(g, i, name, g.name)) pictureInside(g, i, *size);
    }

    void checkCoins(const TMXObjectGroupInfo& g) {
        for (size_t i = 0; i < g.objects.size(); ++i) {
            const ValueMap& o = g.objects[i];
            // The coin's centre is the middle of the object's upper edge: a 32x32 object at scene
            // (64, 100) gives (80, 132).
            float cx = number(o, "x") + number(o, "width") / 2,
                  cy = number(o, "y") + number(o, "height");
            // Only the centre must lie inside the map, hence the zero size. The ground test uses
            // the whole coin: for the centre (80, 132), the box from (64, 116) to (96, 148).
            insideMap(g, i, cx, cy, 0, 0);
            outOfSolid(g, i,
                       Rect(cx - kCoinRadius, cy - kCoinRadius, 2 * kCoinRadius, 2 * kCoinRadius));
        }
    }

    void checkBricks(const TMXObjectGroupInfo& g) {
        for (size_t i = 0; i < g.objects.size(); ++i) {
            const ValueMap& o = g.objects[i];
            if (!requireKeys(g, i, {"img", "type"})) continue;
            placed(g, i, text(o, "img"));
            std::string type = text(o, "type");
            if (!kBrickTypes.count(type)) report(where(g, i), "unknown brick type '" + type + "'");
            // `gift` is looked at for a GiftBrick only, so it is not among the required keys and
            // other bricks may leave it out.
            if (type == "GiftBrick" && !kGifts.count(text(o, "gift")))
                report(where(g, i), "unknown gift '" + text(o, "gift") + "'");
        }
    }

    // Monsters and elevators: a known motion, and both ends of the path inside the map.
    void checkPath(const TMXObjectGroupInfo& g, size_t i, const std::pair<int, int>& size) {
        const ValueMap& o = g.objects[i];
        std::string motion = text(o, "type");
        if (!kMotions.count(motion))
            report(where(g, i), "unknown motion '" + motion + "' (moveX or moveY)");
        // For moveX the two ends are scene x values at the object's own height. For moveY they are
        // file y values and are turned round: in a map 640 high, 200 puts the picture's bottom at
        // scene y 440. An unknown motion, already reported, is measured like moveY.
        for (const char* end : {"from", "to"}) {
            float v = number(o, end);
            if (motion == "moveX")
                insideMap(g, i, v, number(o, "y") + float(size.second), size.first, size.second);
            else
                insideMap(g, i, number(o, "x"), float(height_) - v, size.first, size.second);
        }
    }

    void checkMonsters(const TMXObjectGroupInfo& g) {
        for (size_t i = 0; i < g.objects.size(); ++i) {
            const ValueMap& o = g.objects[i];
            if (!requireKeys(g, i, {"name", "type", "from", "to"})) continue;
            std::string name = text(o, "name");
            // Stops here for an unknown name, so that a frame missing for the same reason is not
            // reported as well.
            if (!kMonsters.count(name)) {
                report(where(g, i), "unknown monster '" + name + "'");
                continue;
            }
            if (auto* size = frame(g, i, name + "1.png", "monster")) checkPath(g, i, *size);
        }
    }

    void checkElevators(const TMXObjectGroupInfo& g) {
        for (size_t i = 0; i < g.objects.size(); ++i) {
            if (!requireKeys(g, i, {"name", "type", "from", "to"})) continue;
            if (auto* size = frame(g, i, text(g.objects[i], "name"), "elevator"))
                checkPath(g, i, *size);
        }
    }

    // ------------------------------------------------------------ terrain
    // kind of each pixel row of each tile column, from the tiles and from the rectangles
    using Raster = std::vector<std::string>; // [column][pixel row from the top]

    Raster tileRaster() {
        // One string per tile column is enough, with a character per pixel row, because a band
        // fills the tile's full width and checkTerrain() accepts only rectangles that span whole
        // columns.
        Raster r(size_t(map_.width), std::string(size_t(height_), char(Kind::None)));
        for (const auto& layer : map_.layers) {
            if (layer.kind != engine::TMXLayerInfo::Kind::Tile) continue;
            for (int row = 0; row < layer.height; ++row)
                for (int col = 0; col < layer.width && col < map_.width; ++col) {
                    // TMX keeps flip flags in the high bits of a gid. They must be masked off
                    // before the tileset is looked up; a 0 that remains is an empty cell.
                    uint32_t gid = layer.gidAt(col, row) & engine::tmx::GID_MASK;
                    if (!gid) continue;
                    const auto* ts = map_.tilesetForGid(gid);
                    // tileBand() knows the tiles of this one picture, so a tile from any other is
                    // reported and left out of the raster.
                    if (!ts || ts->image.find("tiles.png") == std::string::npos) {
                        report("layer " + layer.name, "tile at column " + std::to_string(col) +
                                                          ", row " + std::to_string(row) +
                                                          " is not from tiles.png");
                        continue;
                    }
                    // With firstGid 1, gid 29 is tile 28; in row 2 it paints pixel rows 77 to 95
                    // (64 + 13, then 19 rows). A later layer paints over an earlier one, but only
                    // in the rows of its band, so a tile with an empty band erases nothing.
                    Band b = tileBand(int(gid - ts->firstGid));
                    for (int y = 0; y < b.height; ++y)
                        r[size_t(col)][size_t(row * kTile + b.top + y)] = char(b.kind);
                }
        }
        return r;
    }

    void checkTerrain(const TMXObjectGroupInfo& g) {
        Raster tiles = tileRaster();
        Raster bodies(size_t(map_.width), std::string(size_t(height_), char(Kind::None)));
        std::vector<std::pair<size_t, FileRect>> solids;
        for (size_t i = 0; i < g.objects.size(); ++i) {
            const ValueMap& o = g.objects[i];
            if (!requireKeys(g, i, {"meta"})) continue;
            std::string meta = text(o, "meta");
            // An unknown word does not drop the rectangle: it is still painted, as deadly, and
            // compared with the tiles.
            if (!kTerrain.count(meta))
                report(where(g, i), "unknown terrain '" + meta + "' (border, cross, deadly)");
            const auto& s = g.shapes[i];
            FileRect r{int(s.fileX), int(s.fileY), int(s.width), int(s.height)};
            if (r.w <= 0 || r.h <= 0) {
                report(where(g, i), "has no size");
                continue;
            }
            // The painting loops index the raster without a test of their own, so a rectangle that
            // leaves the map must be dropped first. The tiles it was meant for can then show up as
            // mismatches too.
            if (r.x < 0 || r.y < 0 || r.x + r.w > width_ || r.y + r.h > height_) {
                report(where(g, i), "lies outside the map");
                continue;
            }
            // Only x and width are bound to the tile grid. The top and height are free, because a
            // band may begin or end inside a tile.
            if (r.x % kTile || r.w % kTile) {
                report(where(g, i), "is not on the tile columns (x and width multiples of 32)");
                continue;
            }
            Kind k = metaKind(meta);
            if (k == Kind::Border) solids.push_back({i, r});
            Kind overlapped = Kind::None;
            // x 64 and width 96 fill columns 2 to 4.
            for (int c = r.x / kTile; c < (r.x + r.w) / kTile; ++c)
                for (int y = r.y; y < r.y + r.h; ++y) {
                    char& px = bodies[size_t(c)][size_t(y)];
                    // Only a different kind counts here; solid on solid is left to
                    // checkSolidsMerged(). The later rectangle's kind stays in the raster, and the
                    // overlap is reported once after the loops, not per pixel.
                    if (px != char(Kind::None) && px != char(k)) overlapped = Kind(px);
                    px = char(k);
                }
            if (overlapped != Kind::None)
                report(where(g, i),
                       std::string("overlaps a ") + kindName(overlapped) + " rectangle");
        }
        // The last two checks read the finished raster, so they must wait until the rectangles are
        // all painted.
        checkSolidsMerged(g, solids);
        compareRasters(tiles, bodies);
        checkPits(bodies);
    }

    void checkSolidsMerged(const TMXObjectGroupInfo& g,
                           const std::vector<std::pair<size_t, FileRect>>& solids) {
        for (size_t a = 0; a < solids.size(); ++a)
            for (size_t b = a + 1; b < solids.size(); ++b) {
                const FileRect &p = solids[a].second, &q = solids[b].second;
                // The comparisons are strict, so rectangles that merely touch do not overlap and
                // go on to the merge test.
                bool overlap =
                    p.x < q.x + q.w && q.x < p.x + p.w && p.y < q.y + q.h && q.y < p.y + p.h;
                // Two touching solids should be one when they share a whole edge: with equal x and
                // width, y 64 with height 32 and y 96 form a single rectangle. If the widths
                // differ, the pair passes, since together they are no rectangle.
                bool stacked = p.x == q.x && p.w == q.w && (p.y + p.h == q.y || q.y + q.h == p.y);
                bool sideBySide =
                    p.y == q.y && p.h == q.h && (p.x + p.w == q.x || q.x + q.w == p.x);
                if (overlap)
                    report(where(g, solids[a].first),
                           "overlaps solid " + where(g, solids[b].first));
                else if (stacked || sideBySide)
                    report(where(g, solids[a].first),
                           "should be one rectangle with " + where(g, solids[b].first));
            }
    }

    void compareRasters(const Raster& tiles, const Raster& bodies) {
        size_t reported = 0;
        for (int c = 0; c < map_.width; ++c)
            for (int row = 0; row < map_.height; ++row)
                for (int y = row * kTile; y < (row + 1) * kTile; ++y) {
                    char want = tiles[size_t(c)][size_t(y)], got = bodies[size_t(c)][size_t(y)];
                    if (want == got) continue;
                    // Counts past the limit as well, because the closing line needs the total.
                    if (++reported <= kMaxTerrainReports)
                        report("collision", "tile at column " + std::to_string(c) + ", row " +
                                                std::to_string(row) + " (x " +
                                                std::to_string(c * kTile) + ", y " +
                                                std::to_string(y) + ") is drawn " +
                                                kindName(Kind(want)) + " but its collision is " +
                                                kindName(Kind(got)));
                    // One mismatch settles the cell, so the line names its first wrong row from
                    // the top. A one-way rectangle 32 high over a one-way tile differs from the
                    // 13th row on, where the drawing has ended.
                    break;
                }
        if (reported > kMaxTerrainReports)
            report("collision", std::to_string(reported - kMaxTerrainReports) +
                                    " more cells do not match their tiles");
    }

    // The ghost must not fall out of the bottom: every column ends in something solid or deadly.
    void checkPits(const Raster& bodies) {
        for (int c = 0; c < map_.width;) {
            // Only the lowest pixel row of a column decides. One-way ground there does not close a
            // pit.
            char bottom = bodies[size_t(c)][size_t(height_ - 1)];
            if (bottom == char(Kind::Border) || bottom == char(Kind::Deadly)) {
                ++c;
                continue;
            }
            int start = c;
            while (c < map_.width && bodies[size_t(c)][size_t(height_ - 1)] != char(Kind::Border) &&
                   bodies[size_t(c)][size_t(height_ - 1)] != char(Kind::Deadly))
                ++c;
            // Neighbouring open columns share one line. `c` is already one past the pit: columns 5
            // to 7 are given as x 160 to 256.
            report("collision", "pit with no deadly catch at x " + std::to_string(start * kTile) +
                                    " to " + std::to_string(c * kTile) + " (columns " +
                                    std::to_string(start) + "-" + std::to_string(c - 1) + ")");
        }
    }

    // The map, the frame sizes and the callback are held by reference and must outlive the
    // checker. In checkLevel() they do, as the checker is a temporary that ends with the call.
    const TMXMapInfo& map_;
    std::string name_;
    const FrameSizes& frames_;
    const std::function<bool(const std::string&)>& backgroundExists_;
    CheckOptions options_;
    int width_, height_;
    Terrain terrain_;
    std::vector<std::string> problems_;
};

// "{w,h}" -> (w, h)
bool parseSize(const std::string& s, std::pair<int, int>& out) {
    // Both numbers must be read for a true result: "{70,50}" gives (70, 50), "{70}" fails.
    return std::sscanf(s.c_str(), "{%d,%d}", &out.first, &out.second) == 2;
}

} // namespace

bool loadFrameSizes(const std::vector<std::string>& plists, FrameSizes& frames,
                    std::string& error) {
    for (const std::string& path : plists) {
        std::ifstream in(path);
        std::stringstream xml;
        xml << in.rdbuf();
        std::string why;
        // Parsing is tried only if the file could be opened. `dict` is found through `list`, so
        // `list` has to stay alive while the frames are read below.
        auto list = in ? engine::PropertyList::parse(xml.str(), why) : std::nullopt;
        const engine::PropertyList* dict = list ? list->find("frames") : nullptr;
        if (!dict) {
            // Three failures get different texts: a file that did not open, a parser error in
            // `why`, and, with `why` empty, a list without "frames".
            error = path + ": " + (in ? why.empty() ? "no frames" : why : "cannot be read");
            return false;
        }
        for (size_t i = 0; i < dict->size(); ++i) {
            std::pair<int, int> size;
            if (!parseSize(dict->at(i).valueAt("sourceSize").asString(), size)) {
                error = path + ": frame '" + dict->keyAt(i) + "' has no sourceSize";
                return false;
            }
            // A frame name that appears in two sheets takes the size from the later one. Sizes
            // stored before a failure stay in `frames`.
            frames[dict->keyAt(i)] = size;
        }
    }
    return true;
}

std::vector<std::string> checkLevel(const TMXMapInfo& map, const std::string& mapName,
                                    const FrameSizes& frames,
                                    const std::function<bool(const std::string&)>& backgroundExists,
                                    const CheckOptions& options) {
    return Checker(map, mapName, frames, backgroundExists, options).run();
}

} // namespace levels
