// A box moved along a step, stopped by what it meets: the sweep of one box past another, and the
// world's cast over its shapes.
#include "PhysicsFixture.h"

#include "engine/core/ActionsInterval.h"
#include "engine/physics/BoxSweep.h"

#include <algorithm>
#include <optional>

using namespace engine;

namespace {
// A wall over x 100 to 132, y 0 to 100.
const Rect wall(100, 0, 32, 100);
} // namespace

// The fraction is the gap divided by the step: a right edge at 90 is 10 short of the wall, so a
// step of 20 meets it at 0.5. Shared edges alone do not block a box sliding past. In the sunk
// cases the overlap is 10 wide but only 3 high, so the box counts as standing on top: it may walk
// along but not fall further.
TEST(BoxSweep, StopsWhereTheBoxFirstTouches) {
    const struct {
        const char* name;
        Rect moving;
        Vec2 step;
        std::optional<float> met;
    } cases[] = {
        {"gap of half the step", {40, 10, 50, 70}, {20, 0}, 0.5f},
        {"gap of the whole step", {40, 10, 50, 70}, {10, 0}, 1.0f},
        {"falls short", {40, 10, 50, 70}, {9, 0}, std::nullopt},
        {"from the other side", {142, 10, 50, 70}, {-20, 0}, 0.5f},
        {"passes over it", {40, 100, 50, 70}, {20, 0}, std::nullopt},
        {"touching, walks in", {50, 10, 50, 70}, {6, 0}, 0.0f},
        {"touching, walks away", {50, 10, 50, 70}, {-6, 0}, std::nullopt},
        {"pressed in, walks in", {52, 10, 50, 70}, {6, 0}, 0.0f},
        {"pressed in, walks away", {52, 10, 50, 70}, {-6, 0}, std::nullopt},
        {"sunk into its top, walks along", {60, 97, 50, 70}, {6, 0}, std::nullopt},
        {"sunk into its top, falls", {60, 97, 50, 70}, {0, -5}, 0.0f},
        {"lands on it", {60, 110, 50, 70}, {0, -20}, 0.5f},
    };
    for (const auto& c : cases) {
        std::optional<float> met = sweepBox(c.moving, c.step, wall);
        EXPECT_EQ(met, c.met) << c.name;
    }
}

TEST_F(PhysicsFixture, CastMeetsTheNearestStillShapeThatBlocks) {
    Node* near = addBox({200, 50}, {20, 100}, false);
    Node* far = addBox({300, 50}, {20, 100}, false);
    Node* excluded = addBox({150, 50}, {20, 100}, false);
    addBox({120, 50}, {20, 20}, true); // dynamic bodies never stop a cast
    runFrames(1);
    auto blocks = [&](PhysicsShape* shape) {
        return shape->getBody() != excluded->getPhysicsBody();
    };
    const Rect box(0, 10, 50, 50);

    // The right edge starts at 50 and the near wall's left face is at 190, so the cast stops after
    // 140 of 200, having passed the excluded box and the dynamic one.
    BoxCast cast = world->castBox(box, {200, 0}, blocks);
    EXPECT_EQ(cast.shape, near->getPhysicsBody()->getShape());
    EXPECT_FLOAT_EQ(cast.fraction, (190 - 50) / 200.0f);
    // The edge ends at 150, beyond the excluded box's face at 140 but short of 190; a free cast
    // reports no shape and the full fraction 1.
    cast = world->castBox(box, {100, 0}, blocks);
    EXPECT_EQ(cast.shape, nullptr);
    EXPECT_EQ(cast.fraction, 1);

    near->removeFromParent();
    // No frame runs after the removal, so the cast must already miss the removed wall.
    cast = world->castBox(box, {400, 0}, blocks);
    EXPECT_EQ(cast.shape, far->getPhysicsBody()->getShape());
}

TEST_F(PhysicsFixture, CastMeetsAShapeMovedByActionsWhereItIsNow) {
    Node* mover = addBox({200, 50}, {20, 100}, false);
    mover->runAction(MoveBy::create(1, {-100, 0}));
    runFrames(61);
    // Being moved by an action has made the body kinematic, and it must still stop a cast.
    ASSERT_TRUE(mover->getPhysicsBody()->isKinematic());
    BoxCast cast = world->castBox({0, 10, 50, 50}, {100, 0}, [](PhysicsShape*) { return true; });
    EXPECT_EQ(cast.shape, mover->getPhysicsBody()->getShape());
    // The mover's centre ends at 100 and its left face at 90, which is 40 of the 100 to go.
    EXPECT_NEAR(cast.fraction, (90 - 50) / 100.0f, 0.01f);
}

TEST_F(PhysicsFixture, ContactMayTakeTheBounceAway) {
    bool dull = false;
    // One listener serves both rounds and reads the flag by reference, so changing it is enough to
    // switch behaviour.
    onContact([&dull](PhysicsContact& contact) {
        if (dull) contact.setRestitution(0);
        return true;
    });
    for (bool takeBounce : {false, true}) {
        dull = takeBounce;
        PhysicsMaterial springy{0.1f, 1, 0.5f};
        Node* floor = addBox({0, 0}, {200, 20}, false, springy);
        Node* box = addBox({0, 100}, {20, 20}, true, springy);
        float rising = -1000; // the fastest upward speed near the floor
        for (int frame = 0; frame < 60; ++frame) {
            runFrames(1);
            // The box rests at height 20, so below 30 means just before landing or just after
            // leaving the floor. Falling speeds are negative and lose to any rebound in the
            // maximum.
            if (box->getPositionY() < 30)
                rising = std::max(rising, box->getPhysicsBody()->getVelocity().y);
        }
        if (takeBounce)
            EXPECT_LT(rising, 1); // what the solver leaves of resting on it
        else
            EXPECT_GT(rising, 100);
        floor->removeFromParent();
        box->removeFromParent();
    }
}
