// Every screen from keys and controllers alone, in whole runs of the binary: the focus starts
// on the highest unlocked level, moves to the nearest button, turns the page at the grid's
// edge, presses with Return or pad A and goes back with Escape.
#include "GameRun.h"

#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace {
// Runs the game binary once for each table row and compares the level last played, the scenes
// shown and, where given, a log line. The unlocked level goes into the save and the settings text
// into an ini file before the start, since the game is a separate process; the events are handed
// over as replay lines. The checks read the trace after the run has ended. Rows that never leave
// the menu expect level 0.
struct KeyRun {
    const char* name;
    int unlocked;                    // the saved "currLevel"; 0 for none
    std::vector<std::string> args;   // after the save file
    // Each starts with its frame number. Presses are released three frames later and the stick is
    // back at 0 before pad A goes down, so no input is still held when the next one starts.
    std::vector<std::string> events; // replay lines
    int playedLevel;                 // the level traced last; 0 for none
    const char* logLine;             // a line the run must log, or nullptr
    // Compared whole, so an extra, missing or reordered scene fails the row. A start with --level
    // shows PlayScene alone, and going on from level 5 to 6 adds no second entry.
    std::vector<std::string> scenes; // every scene shown, in order
    // Binding replaces the default: with select on J, the Return at frame 200 must do nothing, or
    // level 3 would start instead of the expected 2.
    const char* settings = nullptr;  // a settings file for the run
};

// This path and the scene lists below are copied into keyRuns during static initialisation, which
// goes from top to bottom, so they must stay above the table.
const std::string fixtureMaps = NIMBOLARK_SOURCE_DIR "/tests/fixtures/dialogs";
const std::vector<std::string> menuToLevel = {"SplashScreen", "MainScene", "PlayScene"};
const std::vector<std::string> menuOnly = {"SplashScreen", "MainScene"};
const std::vector<std::string> levelAndBack = {"SplashScreen", "MainScene", "PlayScene",
                                               "MainScene"};

// The menu takes input from frame 200 on; level 1 plays from frame 290.
const KeyRun keyRuns[] = {
    {"ReturnStartsLevel1",
     0,
     {},
     {"200 key-down Return", "203 key-up Return"},
     1,
     nullptr,
     menuToLevel},
    {"FocusStartsOnTheHighestUnlocked",
     3,
     {},
     {"200 key-down Return", "203 key-up Return"},
     3,
     nullptr,
     menuToLevel},
    {"LeftThenReturnStartsTheLevelBefore",
     3,
     {},
     {"200 key-down Left", "203 key-up Left", "210 key-down Return", "213 key-up Return"},
     2,
     nullptr,
     menuToLevel},
    {"LeftAtTheGridsEdgeTurnsBackAPage",
     9,
     {},
     {"200 key-down A", "203 key-up A", "210 key-down Space", "213 key-up Space"},
     4,
     nullptr,
     menuToLevel},
    {"MouseHoverMovesTheFocus",
     3,
     {},
     {"200 pointer-move 470 342", "210 key-down Return", "213 key-up Return"}, // over level 2
     2,
     nullptr,
     menuToLevel},
    {"LockedLevelIsRefused",
     9,
     {},
     {"200 key-down Right", "203 key-up Right", "210 key-down Return", "213 key-up Return"},
     0,
     "THIS LEVEL HAS LOCKED",
     menuOnly},
    {"StickAndPadAStartTheLevelBefore",
     3,
     {},
     {"200 pad-axis leftx -32768", "205 pad-axis leftx 0", "210 pad-down a", "213 pad-up a"},
     2,
     nullptr,
     menuToLevel},
    {"CompletedFaceReturnStartsTheNextLevel",
     0,
     {"--res", fixtureMaps, "--level", "5"},
     {"240 key-down Return", "243 key-up Return"},
     6,
     nullptr,
     {"PlayScene"}},
    {"PauseEscapeDownReturnGoesHome",
     0,
     {},
     {"200 key-down Return", "203 key-up Return", "320 key-down Escape", "323 key-up Escape",
      "400 key-down Down", "403 key-up Down", "410 key-down Return", "413 key-up Return"},
     1,
     "DONE SHOW PAUSE",
     levelAndBack},
    {"PauseBackspaceOnTheRestingPanelResumes",
     0,
     {},
     {"200 key-down Return", "203 key-up Return", "320 key-down P", "323 key-up P",
      "400 key-down Backspace", "403 key-up Backspace"},
     1,
     "DONE HIDE PAUSE",
     menuToLevel},
    {"PauseStartDpadAGoesHome",
     0,
     {},
     {"200 pad-down a", "203 pad-up a", "320 pad-down start", "323 pad-up start",
      "400 pad-down dpdown", "403 pad-up dpdown", "410 pad-down a", "413 pad-up a"},
     1,
     "DONE SHOW PAUSE",
     levelAndBack},
    {"BoundSelectKeyPresses",
     3,
     {},
     {"200 key-down Return", "203 key-up Return", "205 key-down Left", "208 key-up Left",
      "210 key-down J", "213 key-up J"},
     2,
     nullptr,
     menuToLevel,
     "keys.select = J\nkeys.back = K\n"},
    {"BoundBackKeyEndsTheRun",
     0,
     {},
     {"200 key-down K", "203 key-up K"},
     0,
     "LEVELSCENE BACK TO MAIN MENU",
     menuOnly,
     "keys.select = J\nkeys.back = K\n"},
    {"EscapeOnTheMenuEndsTheRun",
     0,
     {},
     {"200 key-down Escape", "203 key-up Escape"},
     0,
     "LEVELSCENE BACK TO MAIN MENU",
     menuOnly},
};

// Later matches overwrite earlier ones, so a run that goes from level 5 to level 6 gives 6, and
// one that returns to the menu keeps the level it left. With no play line the result is 0.
int lastPlayedLevel(const GameRun& game) {
    static const std::regex level("\"level\":(\\d+)");
    int played = 0;
    for (const std::string& play : game.values("play")) {
        std::smatch m;
        if (std::regex_search(play, m, level)) played = std::stoi(m[1]);
    }
    return played;
}

class KeysOnlyRun : public ::testing::TestWithParam<KeyRun> {};

TEST_P(KeysOnlyRun, ReachesTheScreenItsKeysChoose) {
    const KeyRun& run = GetParam();
    GameRun game;
    if (run.unlocked) {
        engine::setLogToStderr(false);
        auto& store = engine::UserDefault::instance();
        ASSERT_TRUE(store.open(game.savePath().string()));
        store.setIntegerForKey("currLevel", run.unlocked);
        // Closed before the run, because the game uses the same file from its own process.
        store.close();
    }
    for (const std::string& event : run.events)
        game.addEvent(event);
    std::vector<std::string> args = run.args;
    if (run.settings) {
        std::filesystem::path settings = game.dir() / "settings.ini";
        // The unnamed stream is destroyed at the semicolon, which flushes and closes the file
        // before the game reads it.
        std::ofstream(settings) << run.settings;
        args.insert(args.end(), {"--settings", settings.string()});
    }
    // The table's last event is at frame 413, which leaves time for the scene change it causes.
    // Runs ended early by a back key must exit with 0 too.
    ASSERT_EQ(game.run(560, args), 0);
    EXPECT_EQ(lastPlayedLevel(game), run.playedLevel);
    EXPECT_EQ(game.values("scene"), run.scenes);
    if (run.logLine) {
        EXPECT_GT(game.frameOf("log", run.logLine), 0) << run.logLine;
    }
}

// gtest needs these names to be unique and free of spaces and punctuation, so a new row's name
// must be as well.
INSTANTIATE_TEST_SUITE_P(Screens, KeysOnlyRun, ::testing::ValuesIn(keyRuns),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
