// The music in whole runs of the binary: which track plays when, and how loud, as the trace
// tells it ({"music":FILE}, {"music":null}, {"musicVolume":V}, {"musicPaused":B}).
#include "GameRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

using engine::Vec2;
namespace fs = std::filesystem;

namespace {
const std::string fixtures = NIMBOLARK_SOURCE_DIR "/tests/fixtures";
constexpr unsigned menuShown = 200;
const Vec2 firstLevelButton{369, 342};
const Vec2 soundSwitch{210, 80};
const Vec2 pauseRestart{400, 350}; // the panel's first button, resting at the centre
const Vec2 gameOverPlayAgain{440, 140};

struct Heard {
    unsigned frame;
    std::string kind, value;
    bool operator==(const Heard&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Heard& h) {
    return out << h.frame << " " << h.kind << " " << h.value;
}

// The music lines of a run, in order.
std::vector<Heard> music(const GameRun& game) {
    std::vector<Heard> out;
    for (const TraceLine& line : game.trace())
        if (line.kind.rfind("music", 0) == 0) out.push_back({line.frame, line.kind, line.value});
    return out;
}

std::vector<std::string> tracks(const GameRun& game) {
    std::vector<std::string> out;
    for (const Heard& h : music(game))
        if (h.kind == "music") out.push_back(h.value);
    return out;
}

// A copy of a fixture map with another background picture.
fs::path mapWithBackground(const GameRun& game, const std::string& picture) {
    std::ifstream in(fixtures + "/dialogs/res/maps/map5.tmx");
    std::string text{std::istreambuf_iterator<char>(in), {}};
    text = std::regex_replace(text, std::regex("bgHills\\.png"), picture);
    fs::path map = game.dir() / "map.tmx";
    std::ofstream(map) << text;
    return map;
}
} // namespace

// Default volume 70: a quarter of it under the panel is 0.175.
TEST(MusicRun, MenuTrackThenTheLevelsKeptOverARestartAndLoweredUnderThePausePanel) {
    GameRun game;
    game.tap(menuShown, firstLevelButton);
    game.addEvent("330 key-down P");
    game.addEvent("334 key-up P");
    game.tap(400, pauseRestart); // the panel rests from frame 390
    ASSERT_EQ(game.run(560, {"--res", fixtures + "/play"}), 0);

    int splashOver = game.frameOf("scene", "MainScene");
    int level = game.frameOf("scene", "PlayScene");
    int closed = game.frameOf("log", "DONE HIDE PAUSE");
    ASSERT_GT(closed, 400);
    EXPECT_EQ(music(game),
              (std::vector<Heard>{{unsigned(splashOver - 1), "music", "res/music/menu.ogg"},
                                  {unsigned(level), "music", "res/music/hills.ogg"},
                                  {330, "musicVolume", "0.175"},
                                  {unsigned(closed), "musicVolume", "0.7"}}));
    auto logs = game.logs();
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "LOADING 1"), 0);
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [](const std::string& l) { return l.rfind("HAS GHOST", 0) == 0; }),
              2)
        << "the restart loads the level again";
}

// Off, the switch stops the music at once and no scene starts any; on, the menu's comes back.
TEST(MusicRun, SoundSwitchSilencesTheMusicWithTheEffects) {
    GameRun game;
    game.tap(menuShown, soundSwitch);      // off
    game.tap(menuShown + 10, soundSwitch); // on
    game.tap(menuShown + 20, soundSwitch); // off
    game.tap(menuShown + 30, firstLevelButton);
    ASSERT_EQ(game.run(menuShown + 140, {"--res", fixtures + "/play"}), 0);
    EXPECT_EQ(tracks(game), (std::vector<std::string>{"res/music/menu.ogg", "null",
                                                      "res/music/menu.ogg", "null"}));
    EXPECT_GT(game.frameOf("scene", "PlayScene"), int(menuShown + 30));
    EXPECT_EQ(game.values("sound"), std::vector<std::string>{"res/sound/click.mp3"});
}

// Levels are grouped by their background picture.
TEST(MusicRun, EachKindOfBackgroundHasItsTrack) {
    struct Case {
        const char* picture;
        const char* track;
    };
    for (Case c :
         {Case{"bgHills.png", "res/music/hills.ogg"}, Case{"bgDesert.png", "res/music/desert.ogg"},
          Case{"bgCave.png", "res/music/cave.ogg"}, Case{"bgNight.png", "res/music/night.ogg"},
          Case{"bgSnow.png", "res/music/night.ogg"}}) {
        GameRun game;
        ASSERT_EQ(game.run(20, {"--map", mapWithBackground(game, c.picture).string()}), 0);
        EXPECT_EQ(tracks(game), std::vector<std::string>{c.track}) << c.picture;
    }
}

// The game-over face plays its effect over the lowered music; continuing brings it back up
// without starting the track again.
TEST(MusicRun, GameOverEffectSoundsOverTheLoweredMusic) {
    GameRun game;
    game.tap(230, gameOverPlayAgain); // the face rests at frame 214
    ASSERT_EQ(game.run(300, {"--res", fixtures + "/dialogs", "--level", "7"}), 0);
    int died = game.frameOf("sound", "res/sound/death.mp3");
    ASSERT_GT(died, 0);
    auto heard = music(game);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0], (Heard{0, "music", "res/music/hills.ogg"}));
    EXPECT_EQ(heard[1], (Heard{unsigned(died), "musicVolume", "0.175"}));
    EXPECT_EQ(heard[2].kind, "musicVolume");
    EXPECT_EQ(heard[2].value, "0.7");
    EXPECT_GT(heard[2].frame, 230u);
}

// settings.ini sets both volumes; 0 is off.
TEST(MusicRun, SettingsSetTheMusicAndEffectsVolumes) {
    struct Case {
        const char* settings;
        std::vector<std::string> volumes; // the music's, lowered and back
        bool effects;
        const char* problem;
    };
    const Case cases[] = {
        {"audio.music = 100\n", {"0.25", "1"}, true, nullptr},
        {"audio.music = 40\naudio.effects = 0\n", {"0.1", "0.4"}, false, nullptr},
        {"audio.music = 0\n", {}, true, nullptr},
        {"audio.music = loud\naudio.effects = 101\n",
         {"0.175", "0.7"},
         true,
         ":1: audio.music: expected a whole number from 0 to 100"},
    };
    for (const Case& c : cases) {
        GameRun game;
        fs::path settings = game.dir() / "settings.ini";
        std::ofstream(settings) << c.settings;
        game.tap(230, gameOverPlayAgain);
        ASSERT_EQ(game.run(300, {"--res", fixtures + "/dialogs", "--level", "7", "--settings",
                                 settings.string()}),
                  0);
        std::vector<std::string> volumes;
        for (const Heard& h : music(game))
            if (h.kind == "musicVolume") volumes.push_back(h.value);
        EXPECT_EQ(volumes, c.volumes) << c.settings;
        EXPECT_EQ(tracks(game).empty(), c.volumes.empty()) << c.settings;
        EXPECT_EQ(game.frameOf("sound", "res/sound/death.mp3") > 0, c.effects) << c.settings;
        std::ifstream in(game.dir() / "stderr.txt");
        std::string errors{std::istreambuf_iterator<char>(in), {}};
        if (c.problem) {
            EXPECT_NE(errors.find(settings.string() + c.problem), std::string::npos) << errors;
            EXPECT_NE(errors.find(":2: audio.effects: expected a whole number"), std::string::npos)
                << errors;
        }
    }
}

// Out of focus or in the background the music waits; it goes on when both are over.
TEST(MusicRun, FocusLossAndTheBackgroundHoldTheMusic) {
    GameRun game;
    game.addEvent("10 focus-lost");
    game.addEvent("20 background");
    game.addEvent("30 foreground");
    game.addEvent("40 focus-gained");
    ASSERT_EQ(game.run(60, {"--res", fixtures + "/dialogs", "--level", "7"}), 0);
    EXPECT_EQ(music(game), (std::vector<Heard>{{0, "music", "res/music/hills.ogg"},
                                               {10, "musicPaused", "true"},
                                               {40, "musicPaused", "false"}}));
}
