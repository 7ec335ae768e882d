// Maps saved by Tiled itself (tests/fixtures/tmx/tiled/, made with Debian's tiled 1.8.2 from
// the hand-written sources beside them, see tests/fixtures/tmx/README.md) read the same as
// their sources; and, when the `tiled` program is on PATH, a fresh export does too.
#include "TMXTestUtil.h"

#include "engine/tmx/TMXMapInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace engine;
using tmxtest::fixture;

namespace {

TMXMapInfo load(const std::string& path) {
    TMXMapInfo info;
    std::string error;
    EXPECT_TRUE(parseTMXFile(path, info, error)) << error;
    return info;
}

// Compares what the game reads: layers (names, sizes, gids, look), tilesets (gid ranges,
// sizes; pictures when `images`), object groups with their properties and objects.
void expectSameMap(const TMXMapInfo& a, const TMXMapInfo& b, bool images = true) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.tileWidth, b.tileWidth);
    EXPECT_EQ(a.tileHeight, b.tileHeight);
    EXPECT_EQ(a.properties, b.properties);
    ASSERT_EQ(a.tilesets.size(), b.tilesets.size());
    for (size_t i = 0; i < a.tilesets.size(); ++i) {
        SCOPED_TRACE("tileset " + a.tilesets[i].name);
        EXPECT_EQ(a.tilesets[i].name, b.tilesets[i].name);
        EXPECT_EQ(a.tilesets[i].firstGid, b.tilesets[i].firstGid);
        EXPECT_EQ(a.tilesets[i].tileCount, b.tilesets[i].tileCount);
        EXPECT_EQ(a.tilesets[i].columns, b.tilesets[i].columns);
        EXPECT_EQ(a.tilesets[i].properties, b.tilesets[i].properties);
        if (images) {
            EXPECT_EQ(a.tilesets[i].image, b.tilesets[i].image);
        }
        ASSERT_EQ(a.tilesets[i].tiles.size(), b.tilesets[i].tiles.size());
        for (auto& [id, tile] : a.tilesets[i].tiles) {
            ASSERT_TRUE(b.tilesets[i].tiles.count(id));
            EXPECT_EQ(tile.type, b.tilesets[i].tiles.at(id).type);
            EXPECT_EQ(tile.properties, b.tilesets[i].tiles.at(id).properties);
            if (images) {
                EXPECT_EQ(tile.image, b.tilesets[i].tiles.at(id).image);
            }
        }
    }
    ASSERT_EQ(a.layers.size(), b.layers.size());
    for (size_t i = 0; i < a.layers.size(); ++i) {
        SCOPED_TRACE("layer " + a.layers[i].name);
        EXPECT_EQ(a.layers[i].name, b.layers[i].name);
        EXPECT_EQ(a.layers[i].kind, b.layers[i].kind);
        EXPECT_EQ(a.layers[i].width, b.layers[i].width);
        EXPECT_EQ(a.layers[i].height, b.layers[i].height);
        EXPECT_EQ(a.layers[i].gids, b.layers[i].gids);
        EXPECT_EQ(a.layers[i].visible, b.layers[i].visible);
        EXPECT_FLOAT_EQ(a.layers[i].opacity, b.layers[i].opacity);
        EXPECT_EQ(a.layers[i].offset, b.layers[i].offset);
        EXPECT_EQ(a.layers[i].properties, b.layers[i].properties);
        if (images) {
            EXPECT_EQ(a.layers[i].image, b.layers[i].image);
        }
    }
    ASSERT_EQ(a.objectGroups.size(), b.objectGroups.size());
    for (size_t i = 0; i < a.objectGroups.size(); ++i) {
        SCOPED_TRACE("object group " + a.objectGroups[i].name);
        EXPECT_EQ(a.objectGroups[i].name, b.objectGroups[i].name);
        EXPECT_EQ(a.objectGroups[i].properties, b.objectGroups[i].properties);
        EXPECT_EQ(a.objectGroups[i].visible, b.objectGroups[i].visible);
        EXPECT_EQ(a.objectGroups[i].offset, b.objectGroups[i].offset);
        ASSERT_EQ(a.objectGroups[i].objects.size(), b.objectGroups[i].objects.size());
        for (size_t k = 0; k < a.objectGroups[i].objects.size(); ++k) {
            SCOPED_TRACE("object " + valueAt(a.objectGroups[i].objects[k], "name").asString());
            EXPECT_EQ(a.objectGroups[i].objects[k], b.objectGroups[i].objects[k]);
        }
    }
}

} // namespace

TEST(TMXTiledSaved, ExportedMapReadsLikeItsSource) {
    TMXMapInfo source = load(fixture("source.tmx"));
    expectSameMap(source, load(fixture("tiled/source.tmx")));
}

TEST(TMXTiledSaved, EmbeddedTilesetsAndDetachedTemplatesReadTheSame) {
    TMXMapInfo source = load(fixture("source.tmx"));
    TMXMapInfo embedded = load(fixture("tiled/source_embedded.tmx"));
    EXPECT_EQ(embedded.tilesets[0].source, ""); // embedded now
    expectSameMap(source, embedded);
}

TEST(TMXTiledSaved, MapConvertedFromJsonReadsTheSameObjectsAndLayers) {
    // Tiled 1.8.2 loses the "../" of image paths in a JSON -> TMX conversion made in another
    // folder, so pictures are not compared here.
    // The same goes for the "file" property "music".
    TMXMapInfo source = load(fixture("source.tmx")),
               converted = load(fixture("tiled/source_from_json.tmx"));
    EXPECT_NE(valueAt(converted.properties, "music").asString(), "");
    source.properties.erase("music");
    converted.properties.erase("music");
    expectSameMap(source, converted, false);
}

TEST(TMXTiledSaved, EncodingsSavedByTiled) {
    for (const char* name : {"enc_xml.tmx", "enc_csv.tmx", "enc_base64.tmx", "enc_zlib.tmx",
                             "enc_gzip.tmx", "enc_zstd.tmx"}) {
        SCOPED_TRACE(name);
        expectSameMap(load(fixture(name)), load(fixture(std::string("tiled/") + name)));
    }
    expectSameMap(load(fixture("infinite.tmx")), load(fixture("tiled/infinite.tmx")));
}

// Runs Debian's `tiled` (not a dependency of the suite) to export the source map afresh.
TEST(TMXTiledLive, FreshExportByTheTiledToolReadsTheSame) {
    if (std::system("command -v tiled >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "tiled is not installed";
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("nimbolark_tmx_live_" + std::to_string(::getpid()));
    fs::create_directories(dir / "out");
    // copy the sources so that the export's relative paths stay inside the temporary folder
    for (const char* name :
         {"source.tmx", "tiles.tsx", "tiles.png", "coin.png", "key.png", "sky.png", "enc_zstd.tmx"})
        fs::copy_file(fixture(name), dir / name, fs::copy_options::overwrite_existing);
    fs::create_directories(dir / "sub");
    fs::copy_file(fixture("sub/coin.tx"), dir / "sub/coin.tx",
                  fs::copy_options::overwrite_existing);
    std::string env = "QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=" + (dir / "xdg").string() + " ";
    fs::create_directories(dir / "xdg");
    fs::permissions(dir / "xdg", fs::perms::owner_all);
    for (const char* name : {"source.tmx", "enc_zstd.tmx"}) {
        std::string cmd = env + "tiled --export-map tmx " + (dir / name).string() + " " +
                          (dir / "out" / name).string() + " >" + (dir / "log.txt").string() +
                          " 2>&1";
        if (std::system(cmd.c_str()) != 0) {
            // the tool is there but cannot run here (no Qt platform plugin...): not our bug
            std::ifstream log(dir / "log.txt");
            std::string text((std::istreambuf_iterator<char>(log)),
                             std::istreambuf_iterator<char>());
            GTEST_SKIP() << "tiled could not export: " << cmd << "\n" << text;
        }
        TMXMapInfo a = load((dir / name).string()), b = load((dir / "out" / name).string());
        expectSameMap(a, b);
    }
    // and to JSON and back
    std::string toJson = env + "tiled --export-map json " + (dir / "source.tmx").string() + " " +
                         (dir / "source.json").string() + " >/dev/null 2>&1";
    std::string back = env + "tiled --export-map tmx " + (dir / "source.json").string() + " " +
                       (dir / "from_json.tmx").string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(toJson.c_str()), 0);
    ASSERT_EQ(std::system(back.c_str()), 0);
    TMXMapInfo source = load((dir / "source.tmx").string()),
               converted = load((dir / "from_json.tmx").string());
    source.properties.erase("music");
    converted.properties.erase("music");
    expectSameMap(source, converted, false);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
