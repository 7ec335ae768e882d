// The rival on a play scene: it follows its path one sample a frame of play, waits for play
// to start, stands still while play is off, starts again with the level and goes at its end.
#include "PlayFixture.h"
#include "engine/core/BestRunStore.h"
#include "engine/core/Compression.h"
#include "game/PauseDialog.h"
#include "game/Race.h"

using namespace engine;

namespace {
constexpr int pathLength = 40;

class Rival : public PlayFixture {
  protected:
    void SetUp() override {
        BestRunStore::instance().close(); // no file: runs live in memory
        PlayFixture::SetUp();
        const PlayScene& p = play();
        MapIdentity map{p.mapWidth, p.mapHeight,
                        checksumOf(*FileUtils::instance().readText("res/maps/map1.tmx"))};
        RivalPath path(map);
        for (int i = 0; i < pathLength; ++i)
            path.add(1000 + float(i), 500, i % 2 == 1, "ghost1.png");
        BestRunStore::instance().keepIfFaster(1, 5000, path.pack());
        play().reloadGame(1);
    }
    void TearDown() override {
        PlayFixture::TearDown();
        BestRunStore::instance().close();
    }
    // Where the rival shows, or nothing while it does not.
    std::optional<Vec2> rival() {
        const Sprite* shown = play().race().shownRival();
        return shown ? std::optional<Vec2>(shown->getPosition()) : std::nullopt;
    }
    // The sample the rival shows in frame `tick` of play.
    static Vec2 sampleOf(int tick) { return {1000 + float(tick - 1), 500}; }
};
} // namespace

TEST_F(Rival, FollowsItsPathFromTheStartOfPlayToItsEnd) {
    EXPECT_EQ(play().race().best(), 5000);
    EXPECT_FALSE(rival()) << "hidden while the level loads";
    startPlay();
    EXPECT_FALSE(rival()) << "hidden until the first frame of play";
    runFrames(6);
    EXPECT_EQ(rival(), sampleOf(play().tickCount));
    runFrames(pathLength - play().tickCount);
    EXPECT_EQ(rival(), sampleOf(pathLength));
    runFrames(1);
    EXPECT_FALSE(rival()) << "gone after the path's last sample";
}

TEST_F(Rival, StandsStillWhilePausedAndStartsAgainWithTheLevel) {
    startPlay();
    runFrames(10);
    Vec2 atPause = *rival();
    dialogPause->show();
    runFrames(90); // the panel slides in and settles
    EXPECT_EQ(rival(), atPause);
    dialogPause->callRestart(nullptr);
    for (int i = 0; i < 300 && !play().isPlayOn(); ++i) {
        runFrames(1);
        if (play().tickCount == 0) {
            EXPECT_FALSE(rival()) << "while the restart loads";
        }
    }
    ASSERT_TRUE(play().isPlayOn());
    runFrames(1);
    EXPECT_EQ(play().tickCount, 1);
    EXPECT_EQ(rival(), sampleOf(1));
}

TEST_F(Rival, TheSwitchHidesItAndShowsItAgainWhereItRuns) {
    startPlay();
    play().onKeyPressed(KeyCode::KEY_R);
    runFrames(3);
    EXPECT_FALSE(rival());
    play().onKeyPressed(KeyCode::KEY_R);
    EXPECT_EQ(rival(), sampleOf(play().tickCount));
    EXPECT_TRUE(Race::isRivalShown());
}
