/*
 * Checks where a gun stands, when it wakes, how it swings and fires, and how its shots fly and
 * hit. isActive both answers whether a point is in reach and sets the active flag; while that is
 * set, each timerRotate call adds a tick, which leads to the shots, and turns a swinging barrel.
 * Some tests call timerRotate directly to count exact steps, others run frames to move the shots
 * as well.
 */
#include "EntityFixture.h"
#include "game/Gun.h"
#include "game/Kinds.h"

#include <algorithm>

using namespace engine;

namespace {

class GunTest : public EntityFixture {
  protected:
    Gun* addGun(int rotation, int rotate) {
        Gun* gun = Gun::create("gun.png", 100, 200, rotation, rotate, map);
        map->addChild(gun, 15);
        return gun;
    }
    // Shots are told from the gun only by their z order, 100 against 15. The cast is unchecked, so
    // whatever else is put on the map at 100 must be a sprite too.
    std::vector<Sprite*> shots() const {
        std::vector<Sprite*> found;
        for (Node* child : map->getChildren())
            if (child->getLocalZOrder() == 100) found.push_back(static_cast<Sprite*>(child));
        return found;
    }
    // Leaves the gun active: frames run afterwards go on ticking it unless the test clears the
    // flag.
    static void activeCalls(Gun* gun, int calls) {
        gun->active = true;
        for (int i = 0; i < calls; ++i)
            gun->timerRotate(0.01f);
    }
};

} // namespace

TEST_F(GunTest, StandsOnItsPictureWithASolidStaticBody) {
    // A swinging gun has its anchor at the right end, x 184, and turns about it; a fixed one has
    // it in the middle, x 142. Picture and body stay in the same place.
    struct Case {
        int rotate;
        Vec2 anchor;
        Vec2 position;
    } cases[] = {{0, {0.5f, 0.5f}, {142, 266}}, {20, {1, 0.5f}, {184, 266}}};
    for (const Case& c : cases) {
        Gun* gun = addGun(0, c.rotate);
        runFrames(1);
        EXPECT_EQ(gun->getAnchorPoint(), c.anchor);
        EXPECT_EQ(gun->getPosition(), c.position);
        EXPECT_EQ(gun->getBoundingBox(), Rect(100, 244, 84, 44)) << "84x44 one height up";
        auto* body = gun->getPhysicsBody();
        EXPECT_FALSE(body->isDynamic());
        EXPECT_EQ(body->getContactTestBitmask(), CONTACT_BORDER);
        EXPECT_EQ(body->getPosition(), Vec2(142, 266));
        EXPECT_FALSE(gun->active);
        EXPECT_EQ(gun->tick, 0);
        map->removeAllChildren();
    }
}

TEST_F(GunTest, ReachIsACircleOfThreeHundredAroundThePoint) {
    Gun* gun = addGun(0, 0); // box x 100..184, y 244..288
    // Distance counts from the nearest edge of the box: 184 + 300 = 484 to the right, 244 - 300 =
    // -56 below. Off a corner, 212 each way is about 299.8 and still in reach, 213 is about 301.2
    // and not.
    const std::pair<Vec2, bool> cases[] = {
        {{150, 260}, true},
        {{484, 260}, true},
        {{484.5f, 260}, false},
        {{150, -56}, true},
        {{150, -57}, false},
        {{184 + 212, 288 + 212}, true},
        {{184 + 213, 288 + 213}, false},
    };
    for (const auto& [point, reached] : cases) {
        EXPECT_EQ(gun->isActive(point), reached) << point.x << "," << point.y;
        EXPECT_EQ(gun->active, reached);
    }
}

TEST_F(GunTest, WithoutSwingTheBarrelNeverTurns) {
    Gun* gun = addGun(30, 0);
    activeCalls(gun, 500);
    EXPECT_EQ(gun->getRotation(), 30);
    EXPECT_EQ(gun->angle, 30);
}

TEST_F(GunTest, SwingGoesOneDegreePastEachLimit) {
    Gun* gun = addGun(0, 20);
    EXPECT_EQ(gun->minAngle, -20);
    EXPECT_EQ(gun->maxAngle, 20);
    int lowest = 0, highest = 0;
    gun->active = true;
    // At one degree a call, from -21 to 21 and back takes 84 calls, so 600 pass both ends several
    // times.
    for (int call = 0; call < 600; ++call) {
        int before = gun->angle;
        gun->timerRotate(0.01f);
        EXPECT_LE(std::abs(gun->angle - before), 1);
        EXPECT_EQ(gun->getRotation(), gun->angle);
        lowest = std::min(lowest, gun->angle);
        highest = std::max(highest, gun->angle);
    }
    EXPECT_EQ(lowest, -21);
    EXPECT_EQ(highest, 21);
}

TEST_F(GunTest, FiresOnThe101stActiveCallThenEvery140) {
    Gun* gun = addGun(0, 20);
    // The calls add up from row to row: 100, 101, 240, 241, 381. Shots come at 101, 241 and 381.
    const std::pair<int, size_t> cases[] = {{100, 0}, {1, 1}, {139, 1}, {1, 2}, {140, 3}};
    for (const auto& [calls, expectedShots] : cases) {
        activeCalls(gun, calls);
        EXPECT_EQ(shots().size(), expectedShots) << "tick " << gun->tick;
    }
}

TEST_F(GunTest, FreezesWhileTheGhostIsAway) {
    Gun* gun = addGun(0, 20);
    activeCalls(gun, 50);
    // Called for its side effect: a point this far off switches the gun to inactive.
    EXPECT_FALSE(gun->isActive({2000, 2000}));
    for (int i = 0; i < 300; ++i)
        gun->timerRotate(0.01f);
    EXPECT_EQ(gun->tick, 50);
    EXPECT_EQ(gun->angle, -21 + 29); // down 21, then 29 up
    EXPECT_TRUE(shots().empty());
    // 50 calls before the pause and 51 after it make the 101st, so the pause neither counted nor
    // started the count again.
    activeCalls(gun, 51);
    EXPECT_EQ(shots().size(), 1u);
}

TEST_F(GunTest, TicksEveryFrameOnItsOwnTimer) {
    Gun* gun = addGun(0, 20);
    runFrames(10);
    EXPECT_EQ(gun->tick, 0);
    gun->active = true;
    runFrames(10);
    EXPECT_EQ(gun->tick, 10);
}

TEST_F(GunTest, ShotIsAHazardFlyingEightHundredAlongTheBarrel) {
    Gun* gun = addGun(0, 0);
    activeCalls(gun, 101);
    // Left active, the gun would tick 150 times in the 2.5 seconds below and fire again after 140.
    gun->active = false; // one shot only
    runFrames(1);        // an action's first frame shows its start
    ASSERT_EQ(shots().size(), 1u);
    Sprite* shot = shots().front();
    EXPECT_EQ(shot->getRotation(), 180);
    auto* body = shot->getPhysicsBody();
    EXPECT_EQ(body->getContactTestBitmask(), CONTACT_HAZARD);
    EXPECT_FALSE(body->isDynamic());
    EXPECT_TRUE(inWorld(shot));
    // 40x20 picture ahead of the muzzle: centre one width to the left of the gun's position
    Vec2 centre = shot->getPosition() + Vec2(-40, 0);
    EXPECT_NEAR(body->getPosition().x, centre.x, 0.01f);
    EXPECT_NEAR(body->getPosition().y, centre.y, 0.01f);
    // 800 in five seconds is 160 a second, so 400 by now; the next wait ends at 5.1 seconds, just
    // past the target.
    runSeconds(2.5f);
    EXPECT_NEAR(shot->getPositionX(), 142 - 400, 0.01f);
    EXPECT_NEAR(shot->getPositionY(), 266, 0.01f);
    runSeconds(2.6f);
    EXPECT_TRUE(shots().empty()) << "removed at the target";
}

TEST_F(GunTest, AimUsesThreePointOneFourSoStraightUpDriftsLeft) {
    Gun* gun = addGun(90, 0);
    activeCalls(gun, 101);
    // Taken before the wait, because the gun stays active and fires a second shot during it.
    Sprite* shot = shots().front();
    Vec2 from = shot->getPosition();
    // The extra frame makes up for the first, which only shows the start. The drift is 800 *
    // cos(90 * 3.14 / 180), about 0.637, and half of that by now.
    runSeconds(2.5f + 1.0f / 60);
    // halfway to (-0.637, 800) from the gun
    EXPECT_NEAR(shot->getPositionX() - from.x, -0.3185f, 0.03f);
    EXPECT_NEAR(shot->getPositionY() - from.y, 400, 0.01f);
}

// The shot's static body is moved by its action: it passes terrain and meets what moves.
TEST_F(GunTest, ShotPassesTerrainAndMeetsABodyInItsPath) {
    Gun* gun = addGun(0, 0);             // fires left from (142, 266)
    addBox({20, 266}, {10, 200}, false); // a wall in the way
    Node* target = addBox({-200, 266}, {20, 20}, true);
    target->getPhysicsBody()->setGravityEnable(false);
    int hits = 0;
    onContact([&](PhysicsContact& contact) {
        // The shot may be either of the two shapes, so both are looked at and its hazard mask
        // picks it out.
        for (PhysicsShape* shape : {contact.getShapeA(), contact.getShapeB()})
            if (shape->getBody()->getContactTestBitmask() == CONTACT_HAZARD) ++hits;
        return false;
    });
    activeCalls(gun, 101);
    gun->active = false;
    // Three seconds carry the shot 480 to the left, to about x -338, past both the wall and the
    // target.
    runSeconds(3);
    ASSERT_EQ(shots().size(), 1u);
    EXPECT_LT(shots().front()->getPositionX(), -200) << "went through the wall";
    EXPECT_EQ(hits, 1);
}
