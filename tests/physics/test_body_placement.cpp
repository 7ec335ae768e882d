/*
 * Checks that a body sits on the centre of its node's picture, plus its own offset, and stays
 * there through later moves, turns and falls. One table test places nodes by hand, a stepped scene
 * lets the simulation move one, and the last two tests feed bad outlines, materials, steps and
 * gravity that must be refused without side effects.
 */
#include "PhysicsFixture.h"

#include <cmath>
#include <limits>

using namespace engine;

namespace {

void expectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

struct PlacementCase {
    const char* name;
    Size content;
    Vec2 anchor;
    float rotation;
    Vec2 offset;
    Vec2 expected; // node at (100, 50)
};

} // namespace

TEST(PhysicsBodyPlacement, SitsOnThePictureCentreWhateverTheAnchor) {
    // The centre lies at the position plus (0.5 - anchor) times the size. For anchor (0, -1) and
    // size 40 by 20 that adds (20, 30) and gives (120, 80). A quarter turn clockwise maps (x, y)
    // to (y, -x), so (20, 10) becomes (10, -20) and gives (110, 30).
    const PlacementCase cases[] = {
        {"centred picture", {40, 20}, {0.5f, 0.5f}, 0, {}, {100, 50}},
        {"tile anchor (0, -1)", {40, 20}, {0, -1}, 0, {}, {120, 80}},
        {"no picture, offset below", {}, {0.5f, 0.5f}, 0, {0, -16}, {100, 34}},
        {"turned 90 clockwise", {40, 20}, {0, 0}, 90, {}, {110, 30}},
        {"offset turns with the node", {}, {0, 0}, 90, {10, 0}, {100, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> node = Node::create();
        node->setContentSize(c.content);
        node->setPhysicsBody(PhysicsBody::createBox({10, 10}, {}, c.offset));
        // Set after attaching: moving the node moves the body.
        node->setAnchorPoint(c.anchor);
        node->setRotation(c.rotation);
        node->setPosition(100, 50);
        expectNear(node->getPhysicsBody()->getPosition(), c.expected);
    }
}

TEST_F(PhysicsFixture, TumblingPolygonWithRotationOffsetKeepsItsPictureOnTheBody) {
    addBox({0, 0}, {400, 20}, false);
    auto* node = Node::create();
    node->setContentSize({30, 20});
    node->setAnchorPoint({0, -1});
    node->setPosition(-15, 60);
    node->setRotation(20);
    // The outline is lopsided: its centroid is near (0.3, -1.2), while its origin is what must
    // stay on the picture centre.
    auto* body = PhysicsBody::createPolygon({{-10, -15}, {10, -15}, {10, 15}, {-10, 10}});
    body->setRotationOffset(90);
    node->setPhysicsBody(body);
    map->addChild(node);

    auto pictureCentre = [&] { return node->getNodeToParentTransform().apply({15, 10}); };
    expectNear(body->getPosition(), pictureCentre());
    // The node's 20 degrees plus the body's offset of 90.
    EXPECT_NEAR(body->getRotation(), 110, 1e-3f);

    runFrames(90);
    EXPECT_GT(std::abs(node->getRotation() - 20), 1); // it did turn as it fell
    expectNear(body->getPosition(), pictureCentre(), 1e-2f);
    EXPECT_NEAR(body->getRotation(), node->getRotation() + 90, 1e-2f);
}

TEST(PhysicsBodyErrors, OutlinesWithoutAreaAndBadMaterialsAreRefused) {
    setLogToStderr(false);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(PhysicsBody::createBox({0, 10}), nullptr);
    EXPECT_EQ(PhysicsBody::createBox({-5, 10}), nullptr);
    EXPECT_EQ(PhysicsBody::createBox({nan, 10}), nullptr);
    EXPECT_EQ(PhysicsBody::createCircle(0), nullptr);
    EXPECT_EQ(PhysicsBody::createCircle(std::numeric_limits<float>::infinity()), nullptr);
    EXPECT_EQ(PhysicsBody::createPolygon({{0, 0}, {1, 1}}), nullptr);
    EXPECT_EQ(PhysicsBody::createPolygon({{0, 0}, {1, 1}, {2, 2}}), nullptr);
    EXPECT_EQ(PhysicsBody::createPolygon({{0, 0}, {1, 0}, {nan, 1}}), nullptr);
    EXPECT_EQ(PhysicsBody::createBox({10, 10}, {-1, 0, 0}), nullptr);
    EXPECT_EQ(PhysicsBody::createCircle(5, {1, nan, 0}), nullptr);
    // The last three calls spoil one material field each, in the order density, bounce, friction.
    EXPECT_EQ(PhysicsBody::createPolygon({{0, 0}, {1, 0}, {0, 1}}, {1, 0, -0.5f}), nullptr);
    setLogToStderr(true);
}

TEST_F(PhysicsFixture, BadStepsAndGravityChangeNothing) {
    Node* box = addBox({0, 100}, {20, 20}, true);
    world->setGravity({std::numeric_limits<float>::quiet_NaN(), 0});
    world->step(std::numeric_limits<float>::infinity());
    world->step(0);
    world->step(-1);
    // One bad component refuses the whole vector, so y keeps -500 and does not become 0.
    EXPECT_EQ(world->getGravity(), Vec2(0, -500));
    expectNear(box->getPosition(), {0, 100});
}
