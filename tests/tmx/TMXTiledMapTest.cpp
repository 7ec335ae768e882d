// The map node: layers as children, object groups, drawing through the Renderer.
#include "TMXTestUtil.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Renderer.h"
#include "engine/tmx/TMXTiledMap.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PngHeader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;
using tmxtest::fixture;
using tmxtest::RecordingRenderer;

namespace {

// Create functions hand out autoreleased objects: drain the pool after every test, as the
// engine's main loop does after every frame.
class DrainPoolAfterEachTest : public ::testing::EmptyTestEventListener {
    // The event fires once a test's body has returned, so RefPtr locals such as `map` have already
    // let go. The pool then holds the remaining reference to what the create functions made.
    void OnTestEnd(const ::testing::TestInfo&) override { AutoreleasePool::instance().drain(); }
};
// A namespace-scope initialiser runs before main, so the listener is in place before the first
// test. Append takes ownership, which is why nothing here deletes it; the bool exists only to give
// the lambda something to initialise.
const bool poolDrainerRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new DrainPoolAfterEachTest);
    return true;
}();

// Holds a map for the test's duration (create functions return autoreleased objects).
RefPtr<TMXTiledMap> loadMap(const std::string& name) {
    TMXTiledMap* map = TMXTiledMap::create(fixture(name));
    // ASSERT_ macros return void and cannot be used in a function with a result, so this records
    // the failure and goes on. Callers must repeat ASSERT_TRUE(map) before they dereference.
    EXPECT_NE(map, nullptr) << name;
    return RefPtr<TMXTiledMap>(map);
}

} // namespace

TEST(TMXTiledMap, SizesPropertiesAndContentSize) {
    auto map = loadMap("source.tmx");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->getMapSize(), Size(20, 10));
    EXPECT_EQ(map->getTileSize(), Size(16, 16));
    // Tiles times tile size: 20 * 16 = 320 and 10 * 16 = 160.
    EXPECT_EQ(map->getContentSize(), Size(320, 160));
    EXPECT_EQ(map->getProperty("title").asString(), "Source map");
    EXPECT_TRUE(map->getProperty("missing").isNull());
    EXPECT_EQ(map->getProperties().size(), 7u);
}

TEST(TMXTiledMap, LayersAreChildrenInFileOrder) {
    auto map = loadMap("source.tmx");
    ASSERT_TRUE(map);
    std::vector<TMXLayer*> layers = map->getLayers();
    ASSERT_EQ(layers.size(), 4u);
    const char* names[] = {"sky", "bg2", "hidden", "bg1"};
    for (size_t i = 0; i < layers.size(); ++i) {
        EXPECT_EQ(layers[i]->getLayerName(), names[i]);
        EXPECT_EQ(layers[i]->getLocalZOrder(), int(i));
        EXPECT_EQ(layers[i]->getParent(), map.get());
    }
    TMXLayer* bg1 = map->getLayer("bg1");
    TMXLayer* bg2 = map->getLayer("bg2");
    ASSERT_NE(bg1, nullptr);
    ASSERT_NE(bg2, nullptr);
    EXPECT_EQ(map->getLayer("nope"), nullptr);
    // the play scene puts "bg1" over "bg2"
    bg1->setLocalZOrder(3);
    // "hidden" still has 2 from its file index, so bg2 now ties with it, while bg1 at 3 stays
    // highest and must be the last child.
    bg2->setLocalZOrder(2);
    EXPECT_EQ(map->getLayer("bg1")->getLocalZOrder(), 3);
    EXPECT_EQ(map->getChildren().back(), bg1);
    // opacity, visibility and offsets (node space: y up)
    EXPECT_EQ(bg2->getOpacity(), 102); // 0.4
    // Offsets change sign in y on the way from the file (y down) to the node (y up); x is kept.
    EXPECT_EQ(bg2->getPosition(), Vec2(5, 1));
    EXPECT_FALSE(map->getLayer("hidden")->isVisible());
    EXPECT_TRUE(map->getLayer("sky")->isImageLayer());
    EXPECT_EQ(bg2->getLayerSize(), Size(20, 10));
    EXPECT_EQ(bg2->getProperty("solid"), Value(true));
    uint32_t flags = 0;
    // The flip bits come back through `flags` and are stripped from the returned gid. Column 19 is
    // the last of the 20.
    EXPECT_EQ(bg2->getTileGIDAt(Vec2(19, 8), &flags), 6u);
    EXPECT_EQ(flags, tmx::FLIPPED_HORIZONTALLY);
    // Cells outside the grid read as gid 0, the same as an empty cell. Both probes lie one step
    // past the edge: column -1, and row 10 where rows run 0..9.
    EXPECT_EQ(bg2->getTileGIDAt(Vec2(-1, 0)), 0u);
    EXPECT_EQ(bg2->getTileGIDAt(Vec2(0, 10)), 0u);
    // Rows count from the top but positions from the bottom: y = (10 - 1 - row) * 16, so row 0
    // gives 144 and row 9 gives 0. The layer's own offset (5, 1) is not included.
    EXPECT_EQ(bg2->getPositionAt(Vec2(0, 0)), Vec2(0, 144));
    EXPECT_EQ(bg2->getPositionAt(Vec2(3, 9)), Vec2(48, 0));
}

TEST(TMXTiledMap, ObjectGroups) {
    auto map = loadMap("source.tmx");
    ASSERT_TRUE(map);
    TMXObjectGroup* drash = map->getObjectGroup("drash");
    ASSERT_NE(drash, nullptr);
    EXPECT_EQ(drash->getGroupName(), "drash");
    EXPECT_EQ(drash->getProperty("bg").asString(), "bg1.png");
    EXPECT_EQ(drash->getProperties().size(), 4u);
    ASSERT_EQ(drash->getObjects().size(), 2u);
    ValueMap tree = drash->getObject("tree.png");
    EXPECT_EQ(valueAt(tree, "type").asString(), "rotation");
    EXPECT_FLOAT_EQ(valueAt(tree, "x").asFloat(), 100);
    // 160 is the map's height, so the stored y is measured up from the map's bottom edge: 90 here.
    EXPECT_FLOAT_EQ(valueAt(tree, "y").asFloat(), 160 - 50 - 20);
    // A missing object yields an empty ValueMap, whereas a missing group yields nullptr, so
    // callers test the two differently.
    EXPECT_TRUE(drash->getObject("nope").empty());
    EXPECT_EQ(map->getObjectGroup("nope"), nullptr);
    EXPECT_EQ(map->getObjectGroups().size(), 7u);
    EXPECT_EQ(map->getObjectGroup("item")->getPositionOffset(), Vec2(2, -3));
    EXPECT_EQ(map->getObjectGroup("coin")->getObjectInfos().size(), 2u);
    // Moved, not copied: the map's own record of the group keeps only its header.
    const TMXObjectGroupInfo* record = map->getMapInfo().objectGroup("drash");
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->objects.empty());
    EXPECT_TRUE(record->shapes.empty());
    EXPECT_EQ(record->properties.size(), 4u);
}

TEST(TMXTiledMap, DrawsEachTileWithItsSourceRectAndFlips) {
    auto map = loadMap("enc_csv.tmx");
    ASSERT_TRUE(map);
    RecordingRenderer r;
    map->visit(r, AffineTransform(), 255, Color3B::WHITE);
    // Tiles are drawn row by row and the empty cell is the last one (index 23), so in the checks
    // below draws[i] is cell i of the 6 x 4 grid.
    ASSERT_EQ(r.draws.size(), 23u); // 24 cells, one empty
    // row 0, column 0: gid 1 at the top-left, y up: (0, (4 - 1) * 16)
    const TextureQuad& first = r.draws[0].quad;
    EXPECT_EQ(first.quad, Rect(0, 48, 16, 16));
    EXPECT_EQ(first.source, Rect(0, 0, 16, 16));
    ASSERT_NE(first.texture, nullptr);
    EXPECT_FALSE(first.texture->isPlaceholder());
    // 64 / 16 gives four tiles per picture row, so gid 7, index 6 counted from 0, sits in column 2
    // of row 1, at (32, 16).
    EXPECT_EQ(first.texture->getPixelsWide(), 64);
    EXPECT_FALSE(first.flipX || first.flipY || first.rotated);
    // gid 2, flipped horizontally
    EXPECT_EQ(r.draws[1].quad.source, Rect(16, 0, 16, 16));
    EXPECT_TRUE(r.draws[1].quad.flipX);
    EXPECT_FALSE(r.draws[1].quad.flipY);
    // gid 3 vertically
    EXPECT_TRUE(r.draws[2].quad.flipY);
    EXPECT_FALSE(r.draws[2].quad.flipX);
    // gid 4 diagonally: rotated and mirrored top to bottom
    EXPECT_TRUE(r.draws[3].quad.rotated);
    EXPECT_TRUE(r.draws[3].quad.flipY);
    EXPECT_FALSE(r.draws[3].quad.flipX);
    // all three: rotated, flipX, and the vertical flips cancel
    EXPECT_TRUE(r.draws[4].quad.rotated);
    EXPECT_TRUE(r.draws[4].quad.flipX);
    EXPECT_FALSE(r.draws[4].quad.flipY);
    // gid 7 at row 1 column 0: second row of the tileset picture
    EXPECT_EQ(r.draws[6].quad.source, Rect(32, 16, 16, 16));
    EXPECT_EQ(r.draws[6].quad.quad, Rect(0, 32, 16, 16));
}

TEST(TMXTiledMap, QuadFlagMapping) {
    EXPECT_FALSE(tmxQuadFlags(1).flipX);
    // The diagonal flag sets `rotated` and toggles flipY. With all three flags the vertical one
    // toggles flipY back off, and only the horizontal one reaches flipX.
    TMXTileQuadFlags all = tmxQuadFlags(1 | tmx::FLIP_FLAGS);
    EXPECT_TRUE(all.flipX);
    EXPECT_FALSE(all.flipY);
    EXPECT_TRUE(all.rotated);
    // Same cancelling without the horizontal flag: a plain rotation is left.
    TMXTileQuadFlags dv = tmxQuadFlags(tmx::FLIPPED_DIAGONALLY | tmx::FLIPPED_VERTICALLY);
    EXPECT_TRUE(dv.rotated);
    EXPECT_FALSE(dv.flipY);
}

TEST(TMXTiledMap, CullsToTheVisibleRect) {
    auto map = loadMap("enc_csv.tmx");
    ASSERT_TRUE(map);
    RecordingRenderer r;
    r.visible = Rect(0, 0, 20, 20); // the bottom-left cells only (x 0..20, y 0..20)
    map->visit(r, AffineTransform(), 255, Color3B::WHITE);
    // columns 0..1 of rows 2..3 (y 0..32)
    EXPECT_EQ(r.draws.size(), 4u);
    // Only the left edge has to be inside the view. Column 1 spans 16..32 and is drawn although it
    // sticks out past 20.
    for (auto& d : r.draws)
        EXPECT_LT(d.quad.quad.getMinX(), 20.0f);
    // moved off screen: nothing
    r.draws.clear();
    // The map is 6 * 16 = 96 wide, so this shift puts it wholly left of the view.
    map->setPosition(-1000, 0);
    map->visit(r, AffineTransform(), 255, Color3B::WHITE);
    EXPECT_TRUE(r.draws.empty());
    // scrolled so that the map's right end shows
    r.draws.clear();
    // Column 5 spans 80..96 and lands exactly on 0..16. Column 4 then ends at x 0, and merely
    // touching the view must not get it drawn.
    map->setPosition(-80, 0);
    r.visible = Rect(0, 0, 16, 64);
    map->visit(r, AffineTransform(), 255, Color3B::WHITE);
    EXPECT_EQ(r.draws.size(), 3u); // column 5, rows 0..2 (row 3 is empty there)
    // Quads stay in the map's own space, so x is still 80; the scroll is carried by the transform.
    for (auto& d : r.draws)
        EXPECT_EQ(d.quad.quad.getMinX(), 80.0f);
}

TEST(TMXTiledMap, OpacityVisibilityOffsetsAndImageLayers) {
    auto map = loadMap("source.tmx");
    ASSERT_TRUE(map);
    RecordingRenderer r;
    map->visit(r, AffineTransform(), 255, Color3B::WHITE);
    // hidden layer draws nothing; image layer first (z 0), then bg2, then bg1
    ASSERT_FALSE(r.draws.empty());
    const auto& sky = r.draws[0];
    // The 32 x 16 picture hangs from the map's top-left corner, so its bottom edge is at 144.
    EXPECT_EQ(sky.quad.quad, Rect(0, 160 - 16, 32, 16));
    EXPECT_EQ(sky.transform.tx, 8); // offset 8, 4 (y down in the file)
    EXPECT_EQ(sky.transform.ty, -4);
    EXPECT_EQ(sky.quad.color.a, 191); // 0.75
    size_t bg2 = 0, bg1 = 0;
    for (auto& d : r.draws) {
        // The recorder does not know layers, so draws are told apart by their offset: bg2 has x 5,
        // bg1 has none, and the sky's (8, -4) matches neither branch.
        if (d.transform.tx == 5) {
            ++bg2;
            EXPECT_EQ(d.quad.color.a, 102);
        } else if (d.transform.tx == 0 && d.transform.ty == 0) {
            ++bg1;
        }
    }
    EXPECT_EQ(bg2, 22u);
    EXPECT_EQ(bg1, 6u);
    EXPECT_EQ(map->getLayer("hidden")->getLastDrawCount(), 0u);
    // image-collection tiles use their own picture and size
    bool sawKey = false;
    for (auto& d : r.draws)
        if (d.quad.texture && d.quad.texture->getName() == fixture("key.png")) {
            sawKey = true;
            // The cell's bottom is (10 - 1 - 3) * 16 = 96. A picture taller than the cell keeps
            // that bottom edge and grows upward.
            EXPECT_EQ(d.quad.quad, Rect(80, 96, 16, 32)); // column 5, row 3 cell, 32 high
            EXPECT_TRUE(d.quad.flipY);
        }
    // The checks in the loop run only on a match, so without this a map that drew no key at all
    // would pass.
    EXPECT_TRUE(sawKey);
}

TEST(TMXTiledMap, CreateWithXMLAndAnInfiniteMap) {
    auto map = loadMap("infinite.tmx");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->getMapSize(), Size(12, 8));
    RecordingRenderer r;
    map->visit(r, AffineTransform(), 255, Color3B::WHITE);
    EXPECT_EQ(r.draws.size(), 32u);
    RefPtr<TMXTiledMap> small(TMXTiledMap::createWithXML(
        R"(<map orientation="orthogonal" width="3" height="2" tilewidth="8" tileheight="8"><objectgroup name="g"/></map>)",
        "mem/small.tmx"));
    ASSERT_TRUE(small);
    // The size comes from the map element alone, 3 * 8 by 2 * 8, as this map has no layer.
    EXPECT_EQ(small->getContentSize(), Size(24, 16));
    EXPECT_NE(small->getObjectGroup("g"), nullptr);
}

// Eight valid 8192 x 8192 tilesets (2 MB of files) took 2.1 GB once decoded.
TEST(TMXTiledMap, PicturesOverTheBudgetRefuseTheMapNamingThePictureThatWentOver) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(::testing::TempDir()) / "tmx_picture_budget";
    // Clears what an interrupted earlier run may have left behind.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Lets the bare names "map.tmx" and "big0.png" resolve, which also keeps the temporary path
    // out of the expected messages.
    FileUtils::instance().setSearchRoots({dir.string()});
    auto mapOf = [&](int tilesets) {
        std::string xml = R"(<map orientation="orthogonal" width="2" height="1" tilewidth="64" )"
                          R"(tileheight="64">)";
        for (int i = 0; i < tilesets; ++i) {
            std::string png = "big" + std::to_string(i) + ".png";
            // The temporary stream closes at the end of the statement, so the file is complete
            // before anything reads it.
            std::ofstream(dir / png, std::ios::binary) << pngHeader(8192, 8192);
            // Each picture holds 128 * 128 = 16384 tiles of 64 pixels, so first gids run 1, 16385,
            // 32769 and the ranges meet without overlapping.
            xml += "<tileset firstgid=\"" + std::to_string(1 + i * 16384) +
                   "\" name=\"t\" tilewidth=\"64\" tileheight=\"64\" columns=\"128\"><image "
                   "source=\"" +
                   png + "\" width=\"8192\" height=\"8192\"/></tileset>";
        }
        // Both cells are empty: the budget counts the pictures a map names, even when no tile uses
        // them.
        return xml + R"(<layer name="bg1" width="2" height="1"><data encoding="csv">0,0</data>)"
                     R"(</layer></map>)";
    };
    // One picture takes 8192 * 8192 * 4 bytes = 256 MB, which is still allowed. The second goes
    // over, so two and eight tilesets both name big1.png.
    const struct {
        int tilesets;
        const char* error; // empty: loaded
    } cases[] = {
        {1, ""}, // 256 MB exactly
        {2, "map.tmx: its pictures would take more than 256 MB: \"big1.png\" goes over"},
        {8, "map.tmx: its pictures would take more than 256 MB: \"big1.png\" goes over"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tilesets);
        LogCapture log;
        std::ofstream(dir / "map.tmx") << mapOf(c.tilesets);
        TMXMapInfo info;
        std::string error;
        // Parsing succeeds even for a map over the budget; the limit is a separate step applied
        // afterwards.
        ASSERT_TRUE(parseTMXFile("map.tmx", info, error)) << error;
        // `!*c.error` is true for an empty string, the case that should load. This has to come
        // before the next statement, which moves `info` away.
        EXPECT_EQ(picturesFitTheBudget(info, error), !*c.error);
        RefPtr<TMXTiledMap> map(TMXTiledMap::createWithMapInfo(std::move(info)));
        EXPECT_EQ(map == nullptr, bool(*c.error));
        if (*c.error) {
            EXPECT_EQ(error, c.error);
            // Exactly one line is expected although the budget was also checked directly above, so
            // that check reports through `error` and only the creation logs.
            EXPECT_EQ(log.lines,
                      std::vector<std::string>{"ERROR: TMX map \"map.tmx\" not loaded: " +
                                               std::string(c.error)});
        }
    }
    // FileUtils is shared by the whole process, so the roots are reset before later tests look up
    // files.
    FileUtils::instance().setSearchRoots({});
    fs::remove_all(dir);
}
