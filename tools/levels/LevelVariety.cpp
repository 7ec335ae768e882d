/*
 * Turns level maps into sets of names and tests rules across the game on them. contentsOf reads
 * one map's tiles, objects, background and height; because most results are sets, using something
 * ten times in a level counts the same as using it once. varietyChecks and newMechanics then work
 * on these contents keyed by level number. Names are compared as plain strings, so each has to be
 * spelled alike where it is collected and where it is asked for.
 */
#include "tools/levels/LevelVariety.h"

#include "tools/levels/LevelGeometry.h"

namespace levels {

using engine::ValueMap;

// Each name has to match one that addTile or the rareBricks table in addObjects inserts; a name
// that neither inserts would keep the rare-kind rule from being met.
const std::vector<std::string> kRareKinds = {"brick wall", "castle stone", "ice",
                                             "ladder",     "fence",        "down-spikes",
                                             "blue brick", "crate",        "ice brick"};

namespace {

constexpr int kScreenHeight = 480;
const std::vector<std::string> kGrounds = {"grass", "stone", "sand", "snow"};
const std::vector<std::string> kBackgrounds = {"bgHills.png", "bgDesert.png", "bgSnow.png",
                                               "bgNight.png", "bgCave.png"};

std::string text(const ValueMap& o, const char* key) {
    return engine::valueAt(o, key).asString();
}

// What a tile of res/maps/tiles.png (by its index) adds to a level.
void addTile(LevelContents& c, int tile) {
    // Without this guard a negative index would pass the tile <= 3 test and count as grass. The
    // tests below are separate ifs because one tile can add twice: 29 gives both spikes and
    // down-spikes.
    if (tile < 0) return;
    // A ground set by its tops (snow's earth is stone's).
    if (tile <= 3) c.grounds.insert("grass");
    if (tile >= 8 && tile <= 11) c.grounds.insert("stone");
    if (tile >= 16 && tile <= 18) c.grounds.insert("sand");
    if (tile >= 20 && tile <= 22) c.grounds.insert("snow");
    if (tile == 23) c.rareKinds.insert("ice");
    if (tile >= 24 && tile <= 27) c.mechanics.insert("one-way platform");
    if (tile == 28 || tile == 29) c.mechanics.insert("spikes");
    if (tile == 29) c.rareKinds.insert("down-spikes");
    if (tile >= 30 && tile <= 33) c.mechanics.insert("lava or water");
    if (tile == 34) c.rareKinds.insert("brick wall");
    if (tile == 35) c.rareKinds.insert("castle stone");
    if (tile == 36) c.rareKinds.insert("ladder");
    if (tile == 37) c.rareKinds.insert("fence");
}

void addTiles(LevelContents& c, const engine::TMXMapInfo& map) {
    for (const auto& layer : map.layers) {
        if (layer.kind != engine::TMXLayerInfo::Kind::Tile) continue;
        for (uint32_t raw : layer.gids) {
            // The mask drops the flip flags that TMX keeps in the high bits of a cell; what is
            // left is 0 for an empty cell. The index counts from the tileset's first gid: with
            // firstGid 1, gid 24 is tile 23, ice.
            uint32_t gid = raw & engine::tmx::GID_MASK;
            const auto* set = gid ? map.tilesetForGid(gid) : nullptr;
            if (set) addTile(c, int(gid - set->firstGid));
        }
    }
}

void addObjects(LevelContents& c, const engine::TMXMapInfo& map) {
    for (const ValueMap& item : objectsOf(map, itemGroup)) {
        int code = engine::valueAt(item, "type").asInt();
        if (code == ITEM_SPRING) c.mechanics.insert("spring");
        if (code == ITEM_GUN) c.mechanics.insert("gun");
        if (code == ITEM_SPINNER) c.mechanics.insert("spinner");
    }
    for (const ValueMap& e : objectsOf(map, elevatorGroup))
        c.mechanics.insert(text(e, "type") == "moveX" ? "elevator moveX" : "elevator moveY");
    for (const ValueMap& m : objectsOf(map, monsterGroup))
        c.mechanics.insert(text(m, "name"));
    static const std::map<std::string, std::string> rareBricks = {
        {"brickBlue.png", "blue brick"}, {"crate.png", "crate"}, {"brickIce.png", "ice brick"}};
    for (const ValueMap& b : objectsOf(map, brickGroup)) {
        std::string type = text(b, "type");
        // A gift brick goes by its gift, so bricks with different gifts are different mechanics;
        // other bricks go by their type.
        c.mechanics.insert(type == "GiftBrick" ? text(b, "gift") : type);
        if (auto rare = rareBricks.find(text(b, "img")); rare != rareBricks.end())
            c.rareKinds.insert(rare->second);
    }
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : ", ") + p;
    return out;
}

// "Each of `names` in at least `least` levels": the names in fewer, with their counts.
VarietyCheck eachInLevels(const std::string& rule, const std::vector<std::string>& names, int least,
                          const std::map<int, LevelContents>& levels,
                          bool (*holds)(const LevelContents&, const std::string&)) {
    std::vector<std::string> few;
    for (const std::string& name : names) {
        int n = 0;
        for (const auto& [number, c] : levels)
            n += holds(c, name) ? 1 : 0;
        // With least at 3, a gun found in two levels is listed as "gun (2)". An empty list means
        // the rule is met.
        if (n < least) few.push_back(name + " (" + std::to_string(n) + ")");
    }
    return {rule, few.empty(), joined(few)};
}

bool usesMechanic(const LevelContents& c, const std::string& name) {
    return c.mechanics.count(name) > 0;
}
bool usesGround(const LevelContents& c, const std::string& name) {
    return c.grounds.count(name) > 0;
}
bool usesBackground(const LevelContents& c, const std::string& name) {
    return c.background == name;
}
bool usesRareKind(const LevelContents& c, const std::string& name) {
    return c.rareKinds.count(name) > 0;
}

} // namespace

LevelContents contentsOf(const engine::TMXMapInfo& map) {
    LevelContents c;
    addTiles(c, map);
    addObjects(c, map);
    if (const auto* drash = map.objectGroup(decorationGroup))
        c.background = engine::valueAt(drash->properties, "bg").asString();
    // A map exactly 480 units high is not tall.
    c.tall = map.pixelHeight() > kScreenHeight;
    return c;
}

std::set<std::string> newMechanics(const std::map<int, LevelContents>& levels, int level) {
    // at() throws std::out_of_range when the level is not among the levels. The copy then loses
    // whatever a lower level has: spring and gun, after a level with spring, leave gun.
    std::set<std::string> fresh = levels.at(level).mechanics;
    for (const auto& [number, c] : levels)
        if (number < level)
            for (const std::string& m : c.mechanics)
                fresh.erase(m);
    return fresh;
}

std::vector<VarietyCheck> varietyChecks(const std::map<int, LevelContents>& levels) {
    std::set<std::string> all;
    for (const auto& [number, c] : levels)
        all.insert(c.mechanics.begin(), c.mechanics.end());
    std::vector<VarietyCheck> out;
    // The names come from the levels themselves, so a mechanic that no level uses is not reported
    // here; in the fixed lists below, an unused name shows up with (0).
    out.push_back(eachInLevels("every mechanic in at least three levels",
                               std::vector<std::string>(all.begin(), all.end()), 3, levels,
                               usesMechanic));

    std::vector<std::string> crowded;
    for (const auto& [number, c] : levels) {
        size_t fresh = newMechanics(levels, number).size();
        // The lowest level present has nothing before it, so all its mechanics count as new. Two
        // new ones in level 5 are reported as "map5 (2)"; from level 26 on, a single one is
        // enough.
        if (fresh > (number >= 26 ? 0u : 1u))
            crowded.push_back("map" + std::to_string(number) + " (" + std::to_string(fresh) + ")");
    }
    out.push_back({"at most one new mechanic a level, none in levels 26-30", crowded.empty(),
                   joined(crowded)});

    int tall = 0;
    for (const auto& [number, c] : levels)
        tall += c.tall ? 1 : 0;
    out.push_back(
        {"at least six levels taller than one screen", tall >= 6, std::to_string(tall) + " tall"});
    out.push_back(
        eachInLevels("every ground set in at least three levels", kGrounds, 3, levels, usesGround));
    out.push_back(eachInLevels("every background in at least three levels", kBackgrounds, 3, levels,
                               usesBackground));
    out.push_back(eachInLevels("every rare tile or brick kind in some level", kRareKinds, 1, levels,
                               usesRareKind));
    return out;
}

} // namespace levels
