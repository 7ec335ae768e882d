/*
 * Runs small scenes for many frames and checks where bodies end up. Dynamic bodies move their
 * nodes by falling, resting and tipping, while nodes moved by actions or by hand carry their
 * bodies along, and both directions must agree frame by frame. The last test folds the end state
 * of a mixed scene into one number and compares it with a stored one.
 */
#include "PhysicsFixture.h"

#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInterval.h"

#include <bit>
#include <cmath>
#include <cstdint>

using namespace engine;

// The parameter is the box's density; with zero the box is still dynamic and must fall and rest
// like any other.
class FallingBox : public PhysicsFixture, public ::testing::WithParamInterface<float> {};
INSTANTIATE_TEST_SUITE_P(Densities, FallingBox, ::testing::Values(0.1f, 0.0f),
                         [](const auto& info) { return info.param > 0 ? "Light" : "NoDensity"; });

TEST_P(FallingBox, ComesToRestOnAStaticBox) {
    float density = GetParam();
    Node* ground = addBox({0, 0}, {200, 20}, false);
    Node* box = addBox({10, 150}, {20, 20}, true, {density, 0.5f, 0.5f});
    runFrames(180);
    // Half the ground's height plus half the box's: 10 + 10.
    EXPECT_NEAR(box->getPositionY(), 20, 0.5f);
    EXPECT_NEAR(box->getPositionX(), 10, 0.5f);
    EXPECT_NEAR(box->getPhysicsBody()->getVelocity().length(), 0, 1.0f);
    EXPECT_EQ(ground->getPosition(), Vec2(0, 0));
}

// One move of the platform, then back, 2 s each.
class RidingBox : public PhysicsFixture, public ::testing::WithParamInterface<Vec2> {};
INSTANTIATE_TEST_SUITE_P(Legs, RidingBox, ::testing::Values(Vec2(100, 0), Vec2(0, 80)),
                         [](const auto& info) {
                             return info.param.x != 0 ? "Sideways" : "UpAndDown";
                         });

TEST_P(RidingBox, StaysOnAStaticBodyMovedBackAndForthByActions) {
    Vec2 leg = GetParam();
    PhysicsMaterial rough{0.1f, 0, 1};
    Node* platform = addBox({0, 0}, {200, 20}, false, rough);
    Node* box = addBox({0, 20}, {20, 20}, true, rough);
    runFrames(30); // settle
    // The second move undoes the first, so the platform returns to its start each round and does
    // not drift over the 600 frames.
    platform->runAction(
        RepeatForever::create(Sequence::create(MoveBy::create(2, leg), MoveBy::create(2, -leg))));
    Vec2 start = box->getPosition() - platform->getPosition();
    for (int frame = 0; frame < 600; ++frame) {
        runFrames(1);
        // The platform's anchor is its centre, so node and body positions must be equal, with no
        // frame of lag between them.
        Vec2 behind = platform->getPosition() - platform->getPhysicsBody()->getPosition();
        ASSERT_LT(behind.length(), 1e-3f) << "frame " << frame;
        Vec2 onPlatform = box->getPosition() - platform->getPosition();
        // Friction drags the box along, and it may slip a little at each reversal; the limit of 12
        // is small against the 100 the platform travels.
        ASSERT_NEAR(onPlatform.x, start.x, 12) << "frame " << frame;
        // Never sinks in; a platform turning down at the top may toss the box a little.
        ASSERT_GT(onPlatform.y, start.y - 1.5f) << "frame " << frame;
        ASSERT_LT(onPlatform.y, start.y + 8) << "frame " << frame;
    }
}

class BoxOnAnEdge : public PhysicsFixture, public ::testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(Turning, BoxOnAnEdge, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "MayTurn" : "MayNotTurn"; });

TEST_P(BoxOnAnEdge, TipsOverOnlyWhenItMayTurn) {
    bool mayTurn = GetParam();
    addBox({0, 0}, {100, 20}, false);
    // The ground ends at x 50 and the box spans 45 to 65. Its centre at 55 is past the edge, so it
    // has to tip if it can turn.
    Node* box = addBox({55, 100}, {20, 20}, true); // three quarters over the edge
    box->getPhysicsBody()->setRotationEnable(mayTurn);
    runFrames(60);
    if (mayTurn)
        EXPECT_GT(std::abs(box->getRotation()), 10);
    else
        EXPECT_EQ(box->getRotation(), 0);
}

TEST_F(PhysicsFixture, DynamicBodyWalkedByItsNodeKeepsStandingOnTheGround) {
    addBox({0, 0}, {400, 20}, false);
    Node* box = addBox({-100, 20}, {20, 20}, true);
    runFrames(10);
    for (int frame = 0; frame < 60; ++frame) {
        box->setPositionX(box->getPositionX() + 3);
        // The body follows as soon as the node is set, before any frame runs.
        EXPECT_EQ(box->getPhysicsBody()->getPosition().x, box->getPositionX());
        runFrames(1);
    }
    // Sixty steps of 3 from -100 give 80; friction with the ground must not hold the box back.
    EXPECT_NEAR(box->getPositionX(), 80, 1);
    EXPECT_NEAR(box->getPositionY(), 20, 0.5f);
}

TEST_F(PhysicsFixture, StaticBodyTurnedForEverByActionsTurnsWithItsNode) {
    auto* spinner = Node::create();
    spinner->setPhysicsBody(PhysicsBody::createCircle(35));
    spinner->getPhysicsBody()->setDynamic(false);
    map->addChild(spinner);
    spinner->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    for (int frame = 0; frame < 150; ++frame) {
        runFrames(1);
        float behind = spinner->getRotation() - spinner->getPhysicsBody()->getRotation();
        // The two angles may differ by whole turns, for example 370 against 10, and the remainder
        // takes those away.
        ASSERT_NEAR(std::remainder(behind, 360.0f), 0, 1e-2f) << "frame " << frame;
    }
}

namespace {

// Hashes the bit patterns, not the values, so a change in the last bit counts and 0 differs from
// -0. Each result feeds the next call, so the order of calls matters, and the multiplication wraps
// as unsigned arithmetic does.
uint64_t hashOf(Vec2 v, uint64_t hash) {
    for (float f : {v.x, v.y})
        hash = (hash ^ std::bit_cast<uint32_t>(f)) * 1099511628211u;
    return hash;
}

} // namespace

// The end state of a fixed scene is pinned: a change that moves any body by a bit shows here
// even when it shifts every run alike. A deliberate change of the simulation updates the number
// in a commit that says why.
TEST_F(PhysicsFixture, FixedSceneEndsInTheStoredState) {
    constexpr uint64_t stored = 557056814599098286u;
    addBox({0, 0}, {300, 20}, false);
    // Filled in a fixed order, which the hash depends on.
    std::vector<Node*> nodes;
    for (int i = 0; i < 6; ++i) {
        // Each box starts 13 further right, 25 higher and 17 degrees further turned than the one
        // before, so that they strike each other off centre as they fall.
        nodes.push_back(addBox({i * 13.0f - 40, 60.0f + i * 25}, {18, 18}, true));
        nodes.back()->setRotation(i * 17.0f);
    }
    auto* ball = Node::create();
    ball->setPosition(30, 250);
    ball->setPhysicsBody(PhysicsBody::createCircle(12));
    map->addChild(ball);
    nodes.push_back(ball);
    Node* elevator = addBox({-100, 40}, {60, 10}, false);
    elevator->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.5f, {0, 40}), MoveBy::create(0.5f, {0, -40}))));
    nodes.push_back(elevator);
    runFrames(150);
    uint64_t hash = 14695981039346656037u;
    for (Node* node : nodes) {
        hash = hashOf(node->getPosition(), hash);
        hash = hashOf({node->getRotation(), 0}, hash);
        hash = hashOf(node->getPhysicsBody()->getVelocity(), hash);
    }
    // The message prints the new number with its suffix, ready to be stored after a deliberate
    // change.
    EXPECT_EQ(hash, stored) << "the scene now ends with hash " << hash << "u";
}
