// Custom levels (through --res) that cannot be played: the game says why and returns to the
// menu, or, asked for that level, exits failed with the reason; pieces that are merely missing
// show placeholders and play goes on.
#include "GameRun.h"

#include "engine/core/Log.h"
#include "engine/core/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace fs = std::filesystem;

namespace {
std::string shippedLevel1() {
    std::ifstream in(NIMBOLARK_SOURCE_DIR "/res/maps/map1.tmx");
    return {std::istreambuf_iterator<char>(in), {}};
}

// [^]*? takes any characters, newlines included, and stops at the first closing tag; a greedy
// match would also remove the groups that follow. The name goes into the pattern as regex text,
// and a map without that group comes back unchanged.
std::string withoutGroup(const std::string& map, const std::string& group) {
    return std::regex_replace(
        map, std::regex("<objectgroup[^>]*name=\"" + group + "\"[^]*?</objectgroup>"), "");
}

// A resource folder whose level 1 is `map`, beside the shipped tiles.
fs::path customLevel(const GameRun& game, const std::string& map) {
    // The game is given the folder above res/maps. It lies inside the run's own folder, so it is
    // removed when `game` is destroyed.
    fs::path res = game.dir() / "mod", maps = res / "res" / "maps";
    fs::create_directories(maps);
    std::ofstream(maps / "map1.tmx") << map;
    fs::copy_file(NIMBOLARK_SOURCE_DIR "/res/maps/tiles.png", maps / "tiles.png");
    return res;
}

// The first level's button on the menu, in scene units (800 x 480).
engine::Vec2 levelOneButton() {
    engine::setLogToStderr(false);
    engine::SpriteFrameCache::instance().addSpriteFramesWithFile(NIMBOLARK_SOURCE_DIR
                                                                 "/res/texture/texture.plist");
    auto* panel = engine::SpriteFrameCache::instance().getSpriteFrameByName("frameLevel.png");
    engine::Size size = panel ? panel->getOriginalSize() : engine::Size();
    // Matches slot 0 of MenuLayout in test_main_menu.cpp, worked out from the same panel picture:
    // a panel of 480 x 400 would give x 800 - 20 - 480 + 80.5 = 380.5 and y 240 - 200 + 302 = 342.
    return {800 - 20 - size.width + 80.5f, 240 - size.height / 2 + 302};
}

// `reason` is text that has to occur somewhere in the game's message, not the whole message.
struct Broken {
    const char* name;
    std::string map;
    const char* reason;
};
std::vector<Broken> brokenLevels() {
    std::string map = shippedLevel1();
    return {
        {"malformed", map.substr(0, map.size() / 2), "res/maps/map1.tmx: XML error"},
        {"no start", withoutGroup(map, "item"), "has no start object"},
        {"no ground", withoutGroup(map, "collision"), "has no \"collision\" object group"},
        {"not a map", "\x89PNG\r\n", "res/maps/map1.tmx"},
    };
}
} // namespace

TEST(BrokenLevels, AskedForOnTheCommandLineTheRunExitsFailedWithTheReason) {
    for (const Broken& level : brokenLevels()) {
        SCOPED_TRACE(level.name);
        GameRun game;
        fs::path res = customLevel(game, level.map);
        // Status 1 tells a refused level from one that was played for all 300 frames, which would
        // end with 0.
        EXPECT_EQ(game.run(300, {"--level", "1", "--res", res.string()}), 1);
        std::ifstream in(game.dir() / "stderr.txt");
        std::string errors((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(errors.find("ERROR: level 1 cannot be played: "), std::string::npos) << errors;
        EXPECT_NE(errors.find(level.reason), std::string::npos) << errors;
        EXPECT_LT(game.frameOf("exit", "1"), 10);
    }
}

TEST(BrokenLevels, ChosenOnTheMenuTheGameSaysWhyBackOnTheMenu) {
    engine::Vec2 button = levelOneButton();
    // A run with the shipped levels gives the menu picture to compare with, taken at the same
    // frame as in the broken runs.
    GameRun healthy;
    healthy.screenshotAt(240);
    ASSERT_EQ(healthy.run(241), 0);
    for (const Broken& level : brokenLevels()) {
        SCOPED_TRACE(level.name);
        GameRun game;
        fs::path res = customLevel(game, level.map);
        // The menu takes input from frame 180. This tap ends at frame 202, which leaves 38 frames
        // to fail and be back on the menu before the picture.
        game.tap(200, button);
        game.screenshotAt(240);
        ASSERT_EQ(game.run(241, {"--res", res.string()}), 0);
        // PlayScene is entered before the failure sends the game back, hence the second MainScene.
        std::vector<std::string> scenes = game.values("scene");
        EXPECT_EQ(scenes, (std::vector<std::string>{"SplashScreen", "MainScene", "PlayScene",
                                                    "MainScene"}));
        bool said = false;
        for (const std::string& line : game.logs())
            said = said || line.find(level.reason) != std::string::npos;
        EXPECT_TRUE(said);
        // The reason is written along the bottom of the menu.
        EXPECT_GT(differingPixels(game.screenshot(240), healthy.screenshot(240), {100, 8, 600, 30}),
                  1000);
    }
}

TEST(BrokenLevels, MissingTilesAndPicturesShowPlaceholdersAndPlayGoesOn) {
    std::string map = shippedLevel1();
    // Each replacement names a picture that customLevel does not provide. If a pattern stopped
    // matching, the map would stay whole and the expected log line would be missing.
    const struct {
        const char* name;
        std::string map;
        const char* logged;
    } cases[] = {
        {"tileset image",
         std::regex_replace(map, std::regex("source=\"tiles.png\""), "source=\"gone.png\""),
         "ERROR: image \"res/maps/gone.png\": file not found"},
        {"background",
         std::regex_replace(map, std::regex("value=\"bgHills.png\""), "value=\"gone.png\""),
         "ERROR: image \"res/bg/gone.png\": file not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameRun game;
        fs::path res = customLevel(game, c.map);
        ASSERT_EQ(game.run(200, {"--level", "1", "--res", res.string()}), 0);
        // With --level the run starts in PlayScene; a return to the menu would add a MainScene
        // here.
        EXPECT_EQ(game.values("scene"), std::vector<std::string>{"PlayScene"});
        bool logged = false;
        for (const std::string& line : game.logs())
            logged = logged || line.find(c.logged) != std::string::npos;
        EXPECT_TRUE(logged) << c.logged;
    }
}
