/*
 * Checks how several held inputs become one direction: each is held and let go under its own
 * source, and the side pressed last wins while one of its sources is down.
 */
#include "game/HeldSteering.h"

#include <gtest/gtest.h>

TEST(HeldSteering, LastHeldDirectionWinsAndLettingGoFallsBackToTheOther) {
    HeldSteering s;
    unsigned arrow = HeldSteering::key(0), letter = HeldSteering::key(1);
    s.hold(-1, arrow, true);
    EXPECT_EQ(s.direction(), -1);
    s.hold(1, HeldSteering::padButton, true);
    EXPECT_EQ(s.direction(), 1);
    s.hold(-1, letter, true); // a second left key
    EXPECT_EQ(s.direction(), -1);
    s.hold(-1, arrow, false);
    EXPECT_EQ(s.direction(), -1); // the letter still holds left
    s.hold(-1, letter, false);
    EXPECT_EQ(s.direction(), 1);
    s.hold(1, HeldSteering::padButton, false);
    EXPECT_EQ(s.direction(), 0);
}

TEST(HeldSteering, StickHoldsPastHalfWayAndLetsGoNearTheMiddle) {
    struct Step {
        float x;
        int direction;
    } steps[] = {{0.2f, 0},   {0.49f, 0},   {0.5f, 1},  {0.35f, 1}, {0.29f, 0},
                 {-0.6f, -1}, {-0.31f, -1}, {-0.1f, 0}, {1.0f, 1},  {-1.0f, -1}};
    HeldSteering s;
    for (const Step& step : steps) {
        s.moveStick(step.x);
        EXPECT_EQ(s.direction(), step.direction) << step.x;
    }
}
