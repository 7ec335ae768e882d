// Walking against what a level holds, on fixture map 5: ground up to y 64 made of 416-wide
// pieces, a wall 32 wide and 40 high at x 500, one 300 high at x 900, a NotBreak brick at
// x 1300, a 96-high step at x 1700, a one-way plank at head height at x 2100, spikes at x 2900, a
// slime patrolling from x 3300 and lava over x 3744 to 3844.
#include "PlayFixture.h"

#include "game/Monster.h"

#include <algorithm>

using namespace engine;

namespace {
constexpr float standing = 64 + 35;
constexpr float halfWidth = 25;
} // namespace

class Walk : public PlayFixture {
  protected:
    int level() const override { return 5; }
    void SetUp() override {
        PlayFixture::SetUp();
        startPlay();
    }
    // Stands the ghost with its right side `gap` short of x and walks it right.
    void walkTowards(float x, float gap, bool fast) {
        hero().reload(x - halfWidth - gap, standing + 1);
        runUntilStanding();
        if (fast) hero().playSkill(SKILL_FAST);
        touchBegan(1, {300, 100});
    }
    float rightSide() { return hero().getPositionX() + halfWidth; }
};

TEST_F(Walk, SolidsStopTheGhostFlushAtEitherSpeed) {
    const struct {
        const char* name;
        float left;
    } solids[] = {{"wall 40 high", 500},
                  {"wall 300 high", 900},
                  {"NotBreak brick", 1300},
                  {"step 96 high", 1700}};
    for (const auto& solid : solids)
        for (bool fast : {false, true}) {
            SCOPED_TRACE(std::string(solid.name) + (fast ? ", fast" : ""));
            walkTowards(solid.left, 40, fast);
            float furthest = 0;
            for (int frame = 0; frame < 60; ++frame) {
                runFrames(1);
                furthest = std::max(furthest, rightSide());
            }
            EXPECT_LE(furthest, solid.left + 1);
            EXPECT_GE(rightSide(), solid.left - 0.5f);
            EXPECT_NEAR(hero().getPositionY(), standing, 1); // not lifted onto it
            EXPECT_FALSE(hero().isDying());
            touchEnded(1, {300, 100});
        }
}

TEST_F(Walk, OneWayPlankDoesNotStopTheGhost) {
    walkTowards(2100, 10, false);
    runFrames(40);
    EXPECT_GT(rightSide(), 2100 + 100);
}

TEST_F(Walk, WalkingIntoWhatKillsStillKills) {
    float slime = play().monsters.at(0)->getBoundingBox().getMinX();
    const struct {
        const char* name;
        float left;
    } deadly[] = {{"spikes", 2900}, {"slime's side", slime}, {"lava", 3744}};
    for (const auto& what : deadly) {
        SCOPED_TRACE(what.name);
        walkTowards(what.left, 20, false);
        for (int frame = 0; frame < 90 && !hero().isDying(); ++frame)
            runFrames(1);
        EXPECT_TRUE(hero().isDying());
        touchEnded(1, {300, 100});
        play().setTouchEnabled(true);
    }
}

TEST_F(Walk, GroundInPiecesIsLevelEvenRightAfterAHardLanding) {
    hero().setPosition({416 - 60, 400});
    runFrames(5);
    for (int i = 0; i < 120 && body().getVelocity().y < -1; ++i) // lands sunk into the ground
        runFrames(1);
    ASSERT_LT(hero().getPositionY(), standing - 3);
    touchBegan(1, {300, 100});
    float x = hero().getPositionX();
    runFrames(30); // across the join at x 416
    EXPECT_NEAR(hero().getPositionX() - x, 90, 0.5f);
}
