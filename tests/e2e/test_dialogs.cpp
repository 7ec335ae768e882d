// The dialogs in whole runs of the binary on fixture maps: map5 completes itself where the
// ghost lands (3 chests and 10 coins: 40 coins, 3 stars), map7 drops the ghost on a hazard.
#include "GameRun.h"

#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"

#include <gtest/gtest.h>

#include <regex>

using engine::Vec2;

namespace {
const std::vector<std::string> dialogMaps = {"--res",
                                             NIMBOLARK_SOURCE_DIR "/tests/fixtures/dialogs"};
const Vec2 pauseButton{760, 440};
const Vec2 gameOverPlayAgain{440, 140};
const Vec2 pauseMainMenu{400, 190}; // third button of the panel resting at the centre

std::vector<std::string> levelArgs(int level) {
    std::vector<std::string> args = dialogMaps;
    args.insert(args.end(), {"--level", std::to_string(level)});
    return args;
}

int savedValue(const GameRun& game, const std::string& key, int fallback) {
    engine::setLogToStderr(false);
    auto& store = engine::UserDefault::instance();
    EXPECT_TRUE(store.open(game.savePath().string()));
    int value = store.getIntegerForKey(key, fallback);
    store.close();
    return value;
}

void saveProgress(const GameRun& game, const std::vector<std::pair<std::string, int>>& values) {
    auto& store = engine::UserDefault::instance();
    ASSERT_TRUE(store.open(game.savePath().string()));
    for (const auto& [key, value] : values)
        store.setIntegerForKey(key, value);
    store.close();
}

// A number of the play state traced at `frame` (the last state at or before it).
int playValue(const GameRun& game, unsigned frame, const std::string& field) {
    std::regex pattern("\"" + field + "\":(-?\\d+|true|false)");
    int value = -1;
    for (const TraceLine& line : game.trace()) {
        if (line.kind != "play" || line.frame > frame) continue;
        std::smatch m;
        if (!std::regex_search(line.value, m, pattern)) continue;
        std::string v = m[1];
        value = v == "true" ? 1 : v == "false" ? 0 : std::stoi(v);
    }
    return value;
}

long countLogs(const GameRun& game, const std::string& line) {
    auto logs = game.logs();
    return std::count(logs.begin(), logs.end(), line);
}
} // namespace

TEST(DialogRun, CompletedLevelSavesUnlockCoinsAndBestStars) {
    GameRun game;
    saveProgress(game, {{"currLevel", 3}, {"starLevel5", 1}, {"totalcoin", 100}});
    game.screenshotAt(330);
    ASSERT_EQ(game.run(340, levelArgs(5)), 0);
    int shown = game.frameOf("log", "DONE SHOW COMPLETED");
    ASSERT_GT(shown, 0);
    EXPECT_EQ(shown - game.frameOf("log", "GAMEOVER"), 60);
    EXPECT_EQ(playValue(game, unsigned(shown), "coinCount"), 40);
    EXPECT_EQ(savedValue(game, "currLevel", 0), 6);
    EXPECT_EQ(savedValue(game, "starLevel5", 0), 3);
    EXPECT_EQ(savedValue(game, "totalcoin", 0), 140);
}

TEST(DialogRun, CompletedDraftMapSavesNothing) {
    GameRun game;
    ASSERT_EQ(
        game.run(240, {"--map", NIMBOLARK_SOURCE_DIR "/tests/fixtures/dialogs/res/maps/map5.tmx"}),
        0);
    ASSERT_GT(game.frameOf("log", "DONE SHOW COMPLETED"), 0);
    for (const char* key : {"currLevel", "totalcoin", "starLevel1"})
        EXPECT_EQ(savedValue(game, key, -1), -1) << key;
}

TEST(DialogRun, GameOverContinuesTwiceThenRestartsTheLevel) {
    GameRun game;
    // The faces rest at frames 214, 476 and 738; each tap comes a little later.
    const unsigned taps[] = {230, 490, 750};
    for (unsigned t : taps)
        game.tap(t, gameOverPlayAgain);
    game.screenshotAt(300);
    game.screenshotAt(745);
    ASSERT_EQ(game.run(880, levelArgs(7)), 0);

    EXPECT_EQ(countLogs(game, "DONE SHOW GAMEOVER"), 3);
    const int livesAfter[] = {1, 0, 2};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(playValue(game, taps[i] + 40, "lifeCount"), livesAfter[i]) << "tap " << i;
    // Only the last tap loads the map again; the others continue at the checkpoint.
    auto logs = game.logs();
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [](const std::string& l) { return l.rfind("HAS GHOST", 0) == 0; }),
              2);
    EXPECT_EQ(playValue(game, taps[2] + 40, "tickCount"), 0);
    EXPECT_EQ(playValue(game, 879, "level"), 7);
    EXPECT_EQ(savedValue(game, "totalcoin", -1), -1);
}

TEST(DialogRun, MainMenuFromPauseLeavesWithoutSavingTheCoins) {
    GameRun game;
    game.tap(100, pauseButton); // coins are being collected
    game.screenshotAt(170);
    game.tap(180, pauseMainMenu);
    ASSERT_EQ(game.run(260, levelArgs(5)), 0);
    EXPECT_GT(playValue(game, 170, "coinCount"), 0);
    EXPECT_EQ(playValue(game, 170, "coinCount"), playValue(game, 100, "coinCount") + 0);
    EXPECT_GT(game.frameOf("scene", "MainScene"), 180);
    EXPECT_EQ(game.frameOf("log", "GAMEOVER"), -1);
    EXPECT_EQ(savedValue(game, "totalcoin", -1), -1);
    EXPECT_EQ(savedValue(game, "currLevel", -1), -1);
}

struct PauseInput {
    const char* name;
    const char* down;
    const char* up;
};

class PauseInputRun : public ::testing::TestWithParam<PauseInput> {};

TEST_P(PauseInputRun, OpensDuringPlayAndAPressWhileSlidingInResumesOnceSettled) {
    const PauseInput& input = GetParam();
    GameRun game;
    auto press = [&](unsigned frame) {
        game.addEvent(std::to_string(frame) + " " + input.down);
        game.addEvent(std::to_string(frame + 4) + " " + input.up);
    };
    press(100); // opens the panel
    press(130); // sliding in: resumes once the panel has settled
    press(170); // sliding out: ignored
    ASSERT_EQ(game.run(400, levelArgs(5)), 0);
    EXPECT_EQ(game.frameOf("log", "DONE SHOW PAUSE"), 160); // 1 s after the press
    int hidden = game.frameOf("log", "DONE HIDE PAUSE");
    EXPECT_EQ(hidden, 222); // the slide out starts in the step after it settled
    EXPECT_EQ(playValue(game, unsigned(hidden) - 1, "playOn"), 0);
    EXPECT_EQ(playValue(game, unsigned(hidden), "playOn"), 1);
    EXPECT_GT(game.frameOf("log", "DONE SHOW COMPLETED"), hidden);
}

INSTANTIATE_TEST_SUITE_P(Inputs, PauseInputRun,
                         ::testing::Values(PauseInput{"P", "key-down P", "key-up P"},
                                           PauseInput{"Escape", "key-down Escape", "key-up Escape"},
                                           PauseInput{"Start", "pad-down start", "pad-up start"}),
                         [](const auto& info) { return std::string(info.param.name); });
