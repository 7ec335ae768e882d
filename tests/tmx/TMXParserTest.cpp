// The TMX parser on the fixture maps: encodings, tilesets, objects, coordinates, properties.
#include "TMXTestUtil.h"

#include "engine/tmx/TMXMapInfo.h"

#include <gtest/gtest.h>

using namespace engine;
using tmxtest::fixture;

namespace {

// Parses a fixture that is expected to be good. The checks are EXPECT because ASSERT can only be
// used in functions returning void. A failure is therefore recorded and the caller still gets
// `info`, in whatever state the parser left it.
TMXMapInfo load(const std::string& name) {
    TMXMapInfo info;
    std::string error;
    EXPECT_TRUE(parseTMXFile(fixture(name), info, error)) << error;
    // A successful parse must leave the error text empty, so callers may not find stale or
    // advisory text there.
    EXPECT_EQ(error, "");
    return info;
}

// Returns the first object of that name, as a reference into `group`. The parsed map must
// therefore stay alive as long as the result is used. A missing name is recorded as a failure and
// gives an empty map, so later lookups read as absent keys and the test can go on.
const ValueMap& objectNamed(const TMXObjectGroupInfo& group, const std::string& name) {
    for (const ValueMap& o : group.objects)
        if (valueAt(o, "name").asString() == name) return o;
    // Static, because a reference to it is returned and has to outlive the call.
    static const ValueMap none;
    ADD_FAILURE() << "no object " << name << " in " << group.name;
    return none;
}

} // namespace

// The parameter is a file name; each file holds the same grid in a different layer encoding.
class Encodings : public ::testing::TestWithParam<const char*> {};

TEST_P(Encodings, DecodeToTheSameGrid) {
    // Each name exists in two folders and both copies must decode alike, so the six names below
    // cover twelve files.
    for (std::string dir : {"", "tiled/"}) {
        SCOPED_TRACE(dir + GetParam());
        TMXMapInfo info = load(dir + GetParam());
        ASSERT_EQ(info.layers.size(), 1u);
        const TMXLayerInfo& layer = info.layers[0];
        EXPECT_EQ(layer.name, "bg1");
        EXPECT_EQ(layer.width, tmxtest::kEncW);
        EXPECT_EQ(layer.height, tmxtest::kEncH);
        // Compares the entire vector, so a wrong length fails as well as a wrong gid, and the flag
        // bits count too. One expected grid for all files is what makes the encodings
        // interchangeable.
        EXPECT_EQ(layer.gids, tmxtest::expectedEncodingGids());
        // the external tileset, resolved against the map's folder
        ASSERT_EQ(info.tilesets.size(), 1u);
        EXPECT_EQ(info.tilesets[0].name, "terrain");
        EXPECT_EQ(info.tilesets[0].image, fixture("tiles.png"));
        EXPECT_EQ(info.tilesets[0].source, fixture("tiles.tsx"));
    }
}

INSTANTIATE_TEST_SUITE_P(AllEncodings, Encodings,
                         ::testing::Values("enc_xml.tmx", "enc_csv.tmx", "enc_base64.tmx",
                                           "enc_zlib.tmx", "enc_gzip.tmx", "enc_zstd.tmx"));

TEST(TMXParser, MapAttributesAndProperties) {
    TMXMapInfo info = load("source.tmx");
    EXPECT_EQ(info.width, 20);
    EXPECT_EQ(info.height, 10);
    EXPECT_EQ(info.tileWidth, 16);
    EXPECT_EQ(info.tileHeight, 16);
    // 10 rows of 16 pixels. Object y values are measured against this height.
    EXPECT_EQ(info.pixelHeight(), 160);
    EXPECT_EQ(info.backgroundColor, "#5ad8df");
    const ValueMap& p = info.properties;
    // Compared as a Value and not through asBool, so the type has to be right too: a bool property
    // must not arrive as the text "true".
    EXPECT_EQ(valueAt(p, "debug"), Value(true));
    EXPECT_FLOAT_EQ(valueAt(p, "gravity").asFloat(), -500.5f);
    EXPECT_EQ(valueAt(p, "lives"), Value(2));
    EXPECT_EQ(valueAt(p, "notes").asString(), "first line\nsecond line");
    EXPECT_EQ(valueAt(p, "tint").asString(), "#ff102030");
    EXPECT_EQ(valueAt(p, "title").asString(), "Source map");
    // file properties are resolved like every other reference
    EXPECT_EQ(valueAt(p, "music").asString(), std::string(NIMBOLARK_FIXTURES) + "/sound/level.ogg");
    // An absent key gives a null value, which is how a caller can tell it from a property that is
    // present but empty.
    EXPECT_TRUE(valueAt(p, "absent").isNull());
}

TEST(TMXParser, TilesetsExternalAndCollection) {
    TMXMapInfo info = load("source.tmx");
    ASSERT_EQ(info.tilesets.size(), 2u);
    const TMXTilesetInfo& terrain = info.tilesets[0];
    EXPECT_EQ(terrain.firstGid, 1u);
    EXPECT_EQ(terrain.tileCount, 8);
    EXPECT_EQ(terrain.columns, 4);
    EXPECT_FALSE(terrain.isCollection());
    EXPECT_EQ(valueAt(terrain.properties, "kind").asString(), "terrain");
    // The keys of `tiles` are ids local to the tileset, counted from 0. Key 2 here is gid 3 in the
    // map, the tile the "gun" object uses in a later test.
    ASSERT_TRUE(terrain.tiles.count(2));
    EXPECT_EQ(terrain.tiles.at(2).type, "spring");
    // Tile 5 in a sheet of 4 columns: 5 % 4 = 1 and 5 / 4 = 1, so column 1, row 1, which starts at
    // pixel (16, 16).
    EXPECT_EQ(terrain.sourceRect(5, 4), Rect(16, 16, 16, 16));
    const TMXTilesetInfo& items = info.tilesets[1];
    // The first tileset covers gids 1 to 8, so the second starts at 9. In a collection every tile
    // has an image and size of its own, which is why the checks below go through `tiles`.
    EXPECT_EQ(items.firstGid, 9u);
    EXPECT_TRUE(items.isCollection());
    EXPECT_EQ(items.tiles.at(0).image, fixture("coin.png"));
    EXPECT_EQ(items.tiles.at(1).imageHeight, 32);
    // Gids 8 and 9 sit on either side of the border between the two tilesets. The second is passed
    // with a flip flag set, which makes the number huge: without masking it could not be matched
    // properly. Gid 0 means an empty cell and belongs to no tileset. The pointers are compared, so
    // the result has to be the entry inside `info` and not a copy.
    EXPECT_EQ(info.tilesetForGid(8), &terrain);
    EXPECT_EQ(info.tilesetForGid(9 | tmx::FLIPPED_HORIZONTALLY), &items);
    EXPECT_EQ(info.tilesetForGid(0), nullptr);
}

TEST(TMXParser, LayersGroupsAndImageLayers) {
    TMXMapInfo info = load("source.tmx");
    // Image layers and tile layers share one list in drawing order, so an index here counts both
    // kinds. `kind` tells them apart.
    ASSERT_EQ(info.layers.size(), 4u);
    EXPECT_EQ(info.layers[0].name, "sky");
    EXPECT_EQ(info.layers[0].kind, TMXLayerInfo::Kind::Image);
    EXPECT_EQ(info.layers[0].image, fixture("sky.png"));
    EXPECT_FLOAT_EQ(info.layers[0].opacity, 0.75f);
    EXPECT_EQ(info.layers[0].offset, Vec2(8, 4));
    const TMXLayerInfo& bg2 = info.layers[1];
    EXPECT_EQ(bg2.name, "bg2");
    // Group settings are folded into the layer, since the groups themselves do not appear in the
    // list: opacities multiply (0.8 * 0.5) and offsets add, 1 + 4 and -3 + 2.
    EXPECT_FLOAT_EQ(bg2.opacity, 0.4f); // 0.8 in a group of 0.5
    EXPECT_EQ(bg2.offset, Vec2(5, -1)); // (1, -3) in a group at (4, 2)
    EXPECT_TRUE(bg2.visible);
    EXPECT_EQ(valueAt(bg2.properties, "solid"), Value(true));
    // Column first, then row. Row 9 is the last of the map's 10 rows. The result still includes
    // the flip flags, as the next check shows, so a caller who wants the plain tile number must
    // mask it.
    EXPECT_EQ(bg2.gidAt(0, 9), 1u);
    EXPECT_EQ(bg2.gidAt(19, 8), 6u | tmx::FLIPPED_HORIZONTALLY);
    EXPECT_EQ(bg2.gidAt(20, 0), 0u); // out of range reads as empty
    // Invisible layers stay in the list with their flag cleared; leaving them out would shift the
    // indexes of those that follow.
    EXPECT_EQ(info.layers[2].name, "hidden");
    EXPECT_FALSE(info.layers[2].visible);
    const TMXLayerInfo* bg1 = info.layer("bg1");
    ASSERT_NE(bg1, nullptr);
    EXPECT_EQ(bg1->gidAt(5, 4), 9u);
    EXPECT_EQ(bg1->gidAt(5, 3), 10u | tmx::FLIPPED_VERTICALLY);
    // An unknown name gives null, so a lookup by name has to be checked before use.
    EXPECT_EQ(info.layer("nope"), nullptr);
}

TEST(TMXParser, ObjectGroupsInFileOrderWithProperties) {
    TMXMapInfo info = load("source.tmx");
    std::vector<std::string> names;
    for (auto& g : info.objectGroups)
        names.push_back(g.name);
    // One comparison covers number, names and order. The order is part of the contract here, and
    // groups that are empty or invisible are listed as well.
    EXPECT_EQ(names, (std::vector<std::string>{"drash", "collision", "item", "coin", "bricks",
                                               "obstacles", "elevators"}));
    const TMXObjectGroupInfo* drash = info.objectGroup("drash");
    ASSERT_NE(drash, nullptr);
    EXPECT_EQ(valueAt(drash->properties, "r").asInt() & 0xFF, 44);
    EXPECT_EQ(valueAt(drash->properties, "g").asInt(), 216); // a string property read as int
    EXPECT_EQ(valueAt(drash->properties, "b").asInt(), 223);
    EXPECT_EQ(valueAt(drash->properties, "bg").asString(), "bg1.png");
    // A group without objects is still found by name, with an empty list, so it can be told from a
    // group that does not exist.
    EXPECT_TRUE(info.objectGroup("obstacles")->objects.empty());
    const TMXObjectGroupInfo* elevators = info.objectGroup("elevators");
    EXPECT_FALSE(elevators->visible);
    EXPECT_FLOAT_EQ(elevators->opacity, 0.5f);
    // A group's offset is kept on the group and not added to its objects, so whoever places them
    // has to apply it.
    EXPECT_EQ(info.objectGroup("item")->offset, Vec2(2, 3));
}

TEST(TMXParser, ObjectCoordinatesFollowTheGameConvention) {
    TMXMapInfo info = load("source.tmx");
    // map 160 pixels high: y = 160 - fileY - fileHeight, whole pixels
    const TMXObjectGroupInfo& collision = *info.objectGroup("collision");
    ASSERT_EQ(collision.objects.size(), 3u);
    const ValueMap& ground = collision.objects[0];
    EXPECT_EQ(valueAt(ground, "x"), Value(0));
    EXPECT_EQ(valueAt(ground, "y"), Value(0)); // 160 - 144 - 16
    EXPECT_EQ(valueAt(ground, "width").asInt(), 320);
    EXPECT_EQ(valueAt(ground, "meta").asString(), "border");
    const ValueMap& cross = collision.objects[1];
    EXPECT_EQ(valueAt(cross, "x"), Value(64));                 // 64.7 truncated
    // Each number is cut to a whole one before subtracting, which gives 112. Subtracting first
    // would give 160 - 40.9 - 8.9 = 110.2 and put the object two pixels lower.
    EXPECT_EQ(valueAt(cross, "y"), Value(160 - 40 - 8));       // 40.9 and 8.9 truncated
    // Only the position is cut to whole pixels. Width and height keep their fraction in the map,
    // and asInt drops it on reading, so 8.9 reads as 8.
    EXPECT_FLOAT_EQ(valueAt(cross, "width").asFloat(), 32.5f); // as in the file
    EXPECT_FLOAT_EQ(valueAt(cross, "height").asFloat(), 8.9f);
    EXPECT_EQ(valueAt(cross, "height").asInt(), 8);
    // Differs from the first object's "border" in case alone: property text must come through
    // unchanged.
    EXPECT_EQ(valueAt(collision.objects[2], "meta").asString(), "Border");

    const TMXObjectGroupInfo& item = *info.objectGroup("item");
    const ValueMap& start = objectNamed(item, "start");
    EXPECT_EQ(valueAt(start, "type").asInt(), 3); // "3" reads as 3
    EXPECT_EQ(valueAt(start, "x").asInt(), 100);
    // 160 - 20 - 47 = 93, the distance from the map's bottom to the object's lower edge.
    EXPECT_EQ(valueAt(start, "y").asInt(), 160 - 20 - 47);
    EXPECT_EQ(valueAt(start, "width").asInt() / 2, 16);
    // a tile object: y in the file is its bottom edge; the same formula applies
    const ValueMap& key = objectNamed(item, "key");
    EXPECT_EQ(valueAt(key, "y").asInt(), 160 - 96 - 32);
    EXPECT_EQ(valueAt(key, "shape").asString(), "tile");
    // Gid 10 is local tile 1 of the second tileset, which starts at 9. Its image is 32 high,
    // matching the 32 subtracted for y above.
    EXPECT_EQ(valueAt(key, "gid").asInt(), 10);
    // the group's offset does not move the objects' keys
    EXPECT_EQ(valueAt(key, "x").asInt(), 48);
}

TEST(TMXParser, RectangleYIsMeasuredUpFromTheMapBottomAndAbsentKeysReadEmpty) {
    std::string xml =
        R"(<map orientation="orthogonal" width="100" height="20" tilewidth="32" tileheight="32">
      <objectgroup name="collision"><object id="1" x="64" y="100" width="128" height="32"/></objectgroup></map>)";
    TMXMapInfo info;
    std::string error;
    ASSERT_TRUE(tmxtest::parseText(xml, info, error)) << error;
    const ValueMap& o = info.objectGroups[0].objects[0];
    // The map is 20 * 32 = 640 pixels high, so y = 640 - 100 - 32 = 508. Width and height differ
    // from each other and from the position, so mixing any two of them up would show.
    EXPECT_EQ(valueAt(o, "y").asInt(), 508);
    EXPECT_EQ(valueAt(o, "x").asInt(), 64);
    EXPECT_EQ(valueAt(o, "name").asString(), ""); // absent keys: empty text and 0
    EXPECT_EQ(valueAt(o, "coin").asInt(), 0);
}

TEST(TMXParser, TileObjectsAndFlipFlags) {
    TMXMapInfo info = load("source.tmx");
    const TMXObjectGroupInfo& item = *info.objectGroup("item");
    const ValueMap& gun = objectNamed(item, "gun");
    // The value map carries the gid without its flags, which appear as separate booleans. A reader
    // of the map can use the number directly.
    EXPECT_EQ(valueAt(gun, "gid").asInt(), 3);
    EXPECT_EQ(valueAt(gun, "flipX"), Value(true));
    EXPECT_EQ(valueAt(gun, "flipY"), Value(true));
    EXPECT_EQ(valueAt(gun, "flipDiagonal"), Value(false));
    // a custom property wins over the attribute of the same name
    EXPECT_EQ(valueAt(gun, "rotation").asInt(), 45);
    EXPECT_EQ(valueAt(gun, "rotate").asInt(), 1);
    // its tile's class and properties are inherited ("spring", bounce)
    EXPECT_EQ(valueAt(gun, "type").asString(), "8");
    EXPECT_FLOAT_EQ(valueAt(gun, "bounce").asFloat(), 1.5f);
    const ValueMap& pickup = objectNamed(item, "pickup");
    EXPECT_EQ(valueAt(pickup, "type").asString(), "pickup"); // no type of its own: the tile's
    EXPECT_EQ(valueAt(pickup, "points").asInt(), 10);
    // the structured view keeps the raw gid
    for (const TMXObjectInfo& o : item.shapes)
        if (o.name == "gun") {
            EXPECT_EQ(o.gid, 3u | tmx::FLIPPED_HORIZONTALLY | tmx::FLIPPED_VERTICALLY);
            EXPECT_DOUBLE_EQ(o.rotation, 90);
        }
}

// The fourth highest bit, 2^28, is the rotation flag for hexagonal maps. It has to be cleared
// along with the three flip flags, or the gid would look like a tile far beyond every tileset. The
// layer's gid is 2^28 + 1, so tile 1. The object's is 2^29 + 2^28 + 2 (536870912 + 268435456 + 2),
// so tile 2 with the diagonal flag set.
TEST(TMXParser, HexRotationFlagIsMaskedOff) {
    std::string xml =
        R"(<map orientation="orthogonal" width="2" height="1" tilewidth="16" tileheight="16">
      <tileset firstgid="1" name="t" tilewidth="16" tileheight="16" tilecount="4" columns="2"><image source="t.png" width="32" height="32"/></tileset>
      <layer name="l" width="2" height="1"><data encoding="csv">268435457,0</data></layer>
      <objectgroup name="g"><object id="1" gid="805306370" x="0" y="16" width="16" height="16"/></objectgroup></map>)";
    TMXMapInfo info;
    std::string error;
    ASSERT_TRUE(tmxtest::parseText(xml, info, error)) << error;
    // The test applies the mask itself, because gids in a layer may still carry flag bits.
    EXPECT_EQ(info.layers[0].gids[0] & tmx::GID_MASK, 1u);
    EXPECT_EQ(valueAt(info.objectGroups[0].objects[0], "gid").asInt(), 2);
    EXPECT_EQ(valueAt(info.objectGroups[0].objects[0], "flipDiagonal"), Value(true));
}

TEST(TMXParser, ShapesPointsAndText) {
    TMXMapInfo info = load("source.tmx");
    const TMXObjectGroupInfo& item = *info.objectGroup("item");
    EXPECT_EQ(valueAt(objectNamed(item, "spawn"), "shape").asString(), "point");
    // A point has no height, so the usual formula leaves 160 - 34 = 126.
    EXPECT_EQ(valueAt(objectNamed(item, "spawn"), "y").asInt(), 160 - 34);
    EXPECT_EQ(valueAt(objectNamed(item, "blob"), "shape").asString(), "ellipse");
    const ValueMap& hill = objectNamed(item, "hill");
    EXPECT_EQ(valueAt(hill, "shape").asString(), "polygon");
    // The text form has the third point at -24.5, while the structured points further down have it
    // at +24.5. Code that reads the text has to turn y over itself.
    EXPECT_EQ(valueAt(hill, "points").asString(), "0,0 32,0 16,-24.5");
    const ValueMap& path = objectNamed(item, "path");
    EXPECT_EQ(valueAt(path, "shape").asString(), "polyline");
    // A polyline uses another key than a polygon, so the key alone tells an open line from a
    // closed shape.
    EXPECT_EQ(valueAt(path, "polylinePoints").asString(), "0,0 10,10 20,0");
    const ValueMap& sign = objectNamed(item, "sign");
    EXPECT_EQ(valueAt(sign, "shape").asString(), "text");
    EXPECT_EQ(valueAt(sign, "text").asString(), "Hello\nworld");
    EXPECT_EQ(valueAt(objectNamed(item, "ghosted"), "visible"), Value(false));
    for (const TMXObjectInfo& o : item.shapes)
        if (o.name == "hill") {
            // ASSERT, because the next line reads the third point.
            ASSERT_EQ(o.points.size(), 3u);
            EXPECT_EQ(o.points[2], Vec2(16, 24.5f)); // y up
            EXPECT_EQ(o.shape, TMXObjectShape::Polygon);
        }
}

// Both coins come from the same template. The first takes everything but its position from it; the
// second sets its own name and value and still has the template's label. Overriding thus works
// property by property and does not replace the whole set.
TEST(TMXParser, TemplatesFillInAndInstancesOverride) {
    TMXMapInfo info = load("source.tmx");
    const TMXObjectGroupInfo& coin = *info.objectGroup("coin");
    ASSERT_EQ(coin.objects.size(), 2u);
    const ValueMap& a = coin.objects[0];
    EXPECT_EQ(valueAt(a, "name").asString(), "coinTpl");
    EXPECT_EQ(valueAt(a, "type").asString(), "coin");
    EXPECT_EQ(valueAt(a, "value").asInt(), 5);
    EXPECT_EQ(valueAt(a, "label").asString(), "from template");
    EXPECT_EQ(valueAt(a, "gid").asInt(), 3); // template gid mapped onto the map's tiles.tsx
    EXPECT_EQ(valueAt(a, "x").asInt(), 16);
    // 160 - 64 - 16 = 80.
    EXPECT_EQ(valueAt(a, "y").asInt(), 160 - 64 - 16);
    const ValueMap& b = coin.objects[1];
    EXPECT_EQ(valueAt(b, "name").asString(), "bigcoin");
    EXPECT_EQ(valueAt(b, "value").asInt(), 50);
    EXPECT_EQ(valueAt(b, "label").asString(), "from template");
}

// Gids in a template count by the template's own tileset, so they have to be translated. The map's
// only tileset has three tiles, gids 1 to 3, so the added one starts at 4. The template's gid 2 is
// local tile 1 there, since its firstgid is 1, and becomes 4 + 1 = 5.
TEST(TMXParser, TemplateTilesetNotInTheMapIsAdded) {
    std::string tx =
        R"(<template><tileset firstgid="1" source="other.tsx"/><object gid="2" width="8" height="8"/></template>)";
    std::string tsx =
        R"(<tileset name="other" tilewidth="8" tileheight="8" tilecount="4" columns="2"><image source="o.png" width="16" height="16"/></tileset>)";
    std::string xml =
        R"(<map orientation="orthogonal" width="2" height="2" tilewidth="8" tileheight="8">
      <tileset firstgid="1" name="t" tilewidth="8" tileheight="8" tilecount="3" columns="3"><image source="t.png" width="24" height="8"/></tileset>
      <objectgroup name="g"><object id="1" template="tpl/a.tx" x="0" y="8"/></objectgroup></map>)";
    TMXMapInfo info;
    std::string error;
    // Both files lie in mem/tpl, one folder below the map. The tileset is only found if its path
    // is resolved against the template and not against the map.
    ASSERT_TRUE(
        tmxtest::parseText(xml, info, error, {{"mem/tpl/a.tx", tx}, {"mem/tpl/other.tsx", tsx}}))
        << error;
    ASSERT_EQ(info.tilesets.size(), 2u);
    EXPECT_EQ(info.tilesets[1].name, "other");
    EXPECT_EQ(info.tilesets[1].firstGid, 4u);
    // Resolved a second time in the same way: the image is relative to the tileset that names it.
    EXPECT_EQ(info.tilesets[1].image, "mem/tpl/o.png");
    EXPECT_EQ(valueAt(info.objectGroups[0].objects[0], "gid").asInt(), 5);
}

// TMX files name the same thing `type` or `class` depending on the format version. Readers need to
// look only under "type": the first object uses the old attribute, the second the new one, and the
// third has neither and gets its tile's class.
TEST(TMXParser, ClassAndTypeBothReadAsType) {
    std::string xml =
        R"(<map orientation="orthogonal" width="4" height="4" tilewidth="16" tileheight="16">
      <tileset firstgid="1" name="t" tilewidth="16" tileheight="16" tilecount="1" columns="1">
        <image source="t.png" width="16" height="16"/><tile id="0" class="fromTileClass"/></tileset>
      <objectgroup name="item">
        <object id="1" name="old" type="3" x="0" y="0" width="1" height="1"/>
        <object id="2" name="new" class="moveX" x="0" y="0" width="1" height="1"/>
        <object id="3" name="tile" gid="1" x="0" y="16" width="16" height="16"/>
      </objectgroup></map>)";
    TMXMapInfo info;
    std::string error;
    ASSERT_TRUE(tmxtest::parseText(xml, info, error)) << error;
    const auto& objects = info.objectGroups[0].objects;
    EXPECT_EQ(valueAt(objects[0], "type").asInt(), 3);
    EXPECT_EQ(valueAt(objects[1], "type").asString(), "moveX");
    EXPECT_EQ(valueAt(objects[2], "type").asString(), "fromTileClass");
    // The value is moved and not copied, so nothing may rely on a "class" key.
    EXPECT_TRUE(valueAt(objects[1], "class").isNull());
}

// Members of a class property become entries of the one flat map, with the names on the way joined
// by dots. Here `hp` inside `stats` is "stats.hp", and `x` inside `pos` inside `stats` is
// "stats.pos.x". The types of the members survive.
TEST(TMXParser, ClassPropertiesAreFlattened) {
    std::string xml =
        R"(<map orientation="orthogonal" width="1" height="1" tilewidth="16" tileheight="16">
      <properties><property name="stats" type="class" propertytype="Stats"><properties>
        <property name="hp" type="int" value="7"/><property name="pos" type="class"><properties>
        <property name="x" type="float" value="1.5"/></properties></property></properties></property>
        <property name="target" type="object" value="12"/></properties></map>)";
    TMXMapInfo info;
    std::string error;
    ASSERT_TRUE(tmxtest::parseText(xml, info, error)) << error;
    EXPECT_EQ(valueAt(info.properties, "stats.hp"), Value(7));
    EXPECT_FLOAT_EQ(valueAt(info.properties, "stats.pos.x").asFloat(), 1.5f);
    // A reference to an object is stored as that object's id, a plain number.
    EXPECT_EQ(valueAt(info.properties, "target"), Value(12));
}

TEST(TMXParser, InfiniteMapIsTheBoundingBoxOfItsChunks) {
    // The same map in two folders; both must give the same numbers.
    for (std::string name : {"infinite.tmx", "tiled/infinite.tmx"}) {
        SCOPED_TRACE(name);
        TMXMapInfo info = load(name);
        EXPECT_TRUE(info.infinite);
        // chunks at (-4, 0) and (4, 4), 4x4 each: 12 x 8 tiles from column -4
        EXPECT_EQ(info.width, 12);
        EXPECT_EQ(info.height, 8);
        EXPECT_EQ(info.originColumn, -4);
        EXPECT_EQ(info.originRow, 0);
        const TMXLayerInfo& l = info.layers[0];
        // gidAt counts from the corner of the box and not from the file's origin. File column -4
        // is therefore column 0, and the second chunk, at file column 4, begins at 4 - (-4) = 8.
        EXPECT_EQ(l.gidAt(0, 0), 1u); // first cell of the first chunk
        EXPECT_EQ(l.gidAt(3, 3), 8u); // (0 + 15) % 8 + 1
        EXPECT_EQ(l.gidAt(4, 0), 0u); // between the chunks
        EXPECT_EQ(l.gidAt(8, 4), 4u); // first cell of the second chunk: (3 + 0) % 8 + 1
        // objects move with the origin: file x -64 is the box's left edge
        const ValueMap& start = info.objectGroups[0].objects[0];
        // The origin lies 4 columns of 16 pixels to the left, so 64 is added to the file's x: -64
        // + 64 = 0. For y the height of the box counts, 8 * 16 = 128, which gives 112.
        EXPECT_EQ(valueAt(start, "x").asInt(), 0);
        EXPECT_EQ(valueAt(start, "y").asInt(), 8 * 16 - 0 - 16);
    }
}

// Paths are worked out as text: the folder of the referring file is put in front and then "." and
// ".." are removed. None of these files has to exist.
TEST(TMXParser, PathsResolveAgainstTheReferencingFile) {
    EXPECT_EQ(resolveTMXPath("res/maps/map1.tmx", "../texture/t.png"), "res/texture/t.png");
    EXPECT_EQ(resolveTMXPath("res/maps/map1.tmx", "tiles.tsx"), "res/maps/tiles.tsx");
    EXPECT_EQ(resolveTMXPath("map1.tmx", "./a/../b.png"), "b.png");
    // There is no folder left to go up from, so the ".." must stay; dropping it would point at a
    // different file.
    EXPECT_EQ(resolveTMXPath("map1.tmx", "../b.png"), "../b.png");
    EXPECT_EQ(resolveTMXPath("/abs/dir/m.tmx", "../x.tsx"), "/abs/x.tsx");
    // A reference that is already absolute ignores the folder of the map.
    EXPECT_EQ(resolveTMXPath("res/maps/m.tmx", "/elsewhere/x.tsx"), "/elsewhere/x.tsx");
    // Backslashes, as written on Windows, count as separators and come out as forward slashes.
    EXPECT_EQ(resolveTMXPath("res/maps/m.tmx", "sub\\t.png"), "res/maps/sub/t.png");
}

TEST(TMXParser, ShippedLevelMapsParse) {
    // every map that ships with the game must load (none yet is fine)
    for (int n = 1; n <= 30; ++n) {
        // Built from the source folder given at compile time, so the result does not depend on the
        // directory the test is started in.
        std::string path =
            std::string(NIMBOLARK_SOURCE_DIR) + "/res/maps/map" + std::to_string(n) + ".tmx";
        // Opening the file is only a test for its presence. Missing numbers are skipped, so gaps
        // are allowed, but a map that is there and fails to parse fails the test. A map numbered
        // above 30 is not looked at until the loop's bound is raised.
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            std::fclose(f);
            TMXMapInfo info;
            std::string error;
            EXPECT_TRUE(parseTMXFile(path, info, error)) << error;
        }
    }
}
