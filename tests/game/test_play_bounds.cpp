// A ghost that leaves the map (falling through a gap, walking off either end) is lost, as on a
// hazard; found by seeded random play, in which ghosts fell for ever with play still on.
#include "PlayFixture.h"

#include <gtest/gtest.h>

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
