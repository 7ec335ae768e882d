// Every shipped map, saved again by Tiled itself (`tiled --export-map`), reads the same through
// the game's map reader: the maps stay editable in Tiled without changing what the game loads.
// Skipped where Tiled is not installed.
#include "engine/tmx/TMXMapInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = NIMBOLARK_SOURCE_DIR;

// The loader finds no other files, so both the shipped map and Tiled's copy have to be complete in
// one file.
engine::TMXMapInfo read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream xml;
    xml << in.rdbuf();
    engine::TMXMapInfo info;
    std::string error;
    auto noFiles = [](const std::string&) { return std::optional<std::string>(); };
    EXPECT_TRUE(engine::parseTMX(xml.str(), file.string(), noFiles, info, error)) << error;
    return info;
}

// The sizes are compared with ASSERT because the loops index both sides. A failed ASSERT leaves
// only this function, so the caller goes on to the next map.
void expectSameContent(const engine::TMXMapInfo& a, const engine::TMXMapInfo& b) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.tileWidth, b.tileWidth);
    ASSERT_EQ(a.tilesets.size(), b.tilesets.size());
    EXPECT_EQ(a.tilesets[0].firstGid, b.tilesets[0].firstGid);
    // The two maps lie in different directories, so the paths to the image may differ; only the
    // file name has to agree.
    EXPECT_EQ(fs::path(a.tilesets[0].image).filename(), fs::path(b.tilesets[0].image).filename());
    ASSERT_EQ(a.layers.size(), b.layers.size());
    for (size_t i = 0; i < a.layers.size(); ++i) {
        EXPECT_EQ(a.layers[i].name, b.layers[i].name);
        EXPECT_EQ(a.layers[i].gids, b.layers[i].gids) << "layer " << a.layers[i].name;
    }
    ASSERT_EQ(a.objectGroups.size(), b.objectGroups.size());
    for (size_t i = 0; i < a.objectGroups.size(); ++i) {
        const auto &ga = a.objectGroups[i], &gb = b.objectGroups[i];
        SCOPED_TRACE("group " + ga.name);
        EXPECT_EQ(ga.name, gb.name);
        EXPECT_EQ(ga.properties, gb.properties);
        ASSERT_EQ(ga.objects.size(), gb.objects.size());
        for (size_t o = 0; o < ga.objects.size(); ++o)
            EXPECT_EQ(ga.objects[o], gb.objects[o]) << "object " << o;
    }
}

} // namespace

TEST(TiledRoundTrip, EveryShippedMapReadsTheSameAfterTiledSavesIt) {
    // The shell's "command -v" exits with 0 only if it finds the program.
    if (std::system("command -v tiled >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "tiled is not installed";
    // The process id keeps test runs going on at the same time out of each other's directory.
    fs::path out = fs::temp_directory_path() / ("nimbolark-tiled-" + std::to_string(getpid()));
    fs::create_directories(out);
    // The range is fixed, so a map31.tmx would not be tested until this bound is raised.
    for (int n = 1; n <= 30; ++n) {
        std::string name = "map" + std::to_string(n) + ".tmx";
        SCOPED_TRACE(name);
        fs::path source = kRoot / "res/maps" / name, saved = out / name;
        // The offscreen platform lets Tiled, a Qt program, run without a display. The single
        // quotes keep paths with spaces in one piece.
        std::string command = "QT_QPA_PLATFORM=offscreen tiled --export-map '" + source.string() +
                              "' '" + saved.string() + "' >/dev/null 2>&1";
        // Fatal, since without the exported file there is nothing to compare.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        expectSameContent(read(source), read(saved));
    }
    fs::remove_all(out);
}
