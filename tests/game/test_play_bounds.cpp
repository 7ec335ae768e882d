// A ghost that leaves the map (falling through a gap, walking off either end) is lost, as on a
// hazard; found by seeded random play, in which ghosts fell for ever with play still on.
#include "PlayFixture.h"
#include "game/Gun.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Vec2;

class LeavingTheMap : public PlayFixture {
  protected:
    void SetUp() override {
        PlayFixture::SetUp();
        startPlay();
    }
};

TEST_F(LeavingTheMap, FallingBelowOrWalkingOffAnEndLosesTheGhost) {
    float width = float(play().mapWidth);
    const struct {
        const char* name;
        Vec2 at;
        bool lost;
    } cases[] = {
        {"below the map", {300, -100}, true},
        {"off the left end", {-100, 200}, true},
        {"off the right end", {width + 100, 200}, true},
        {"at the right edge", {width - 20, 200}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        play().reloadGame(1);
        startPlay();
        hero().setPosition(c.at);
        play().updateContact(0);
        EXPECT_EQ(hero().isDying(), c.lost);
    }
}

TEST_F(LeavingTheMap, ALostGhostEndsTheAttempt) {
    hero().setPosition({300, -500});
    runFrames(200);
    EXPECT_TRUE(play().isAttemptOver());
}

// Patrol ends of -1e30 and 1e30 and gun angles at the int limits (map7) were converted to int
// unchecked: undefined, and a monster walked to x 1e30.
class WildMapNumbers : public PlayFixture {
  protected:
    int level() const override { return 7; }
};

TEST_F(WildMapNumbers, PatrolsStayOnTheMapAndGunsTurnWithinATurn) {
    startPlay();
    hero().setPosition({800, 100}); // near the guns, which only turn when the ghost is
    for (int second = 0; second < 3; ++second) {
        runFrames(60);
        int objects = 0;
        for (engine::Node* child : play().tileMap->getChildren()) {
            if (child->getTag() < 1000 || child == &hero()) continue;
            ++objects;
            Vec2 at = child->getPosition();
            EXPECT_TRUE(at.x >= 0 && at.x <= float(play().mapWidth) + 64) << at.x;
            EXPECT_TRUE(at.y >= 0 && at.y <= float(play().mapHeight) + 64) << at.y;
        }
        EXPECT_EQ(objects, 5); // the ground, two monsters, two elevators
        ASSERT_EQ(play().guns.size(), 2u);
        for (Gun* gun : play().guns)
            EXPECT_LE(std::abs(gun->getRotation()), 361.0f);
    }
}
