/*
 * Each test puts nodes under the fixture's scene, gives them actions, advances whole frames with
 * runFrames and then reads the node's state. The expected values rest on 60 frames to the second,
 * with an action's first step showing its start, so reaching time t takes 60t + 1 frames from a
 * fresh start. Actions advance only inside runFrames, while adding, stopping and counting them
 * takes effect at once. Calls run by an action may change the scene in the middle of a step, and
 * several tests check that the tree and the running actions stay consistent when they do.
 */
#include "support/SceneFixture.h"

#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Animate.h"
#include "engine/core/AnimationCache.h"
#include "engine/core/Follow.h"
#include "engine/core/Sprite.h"
#include "support/LogCapture.h"

using namespace engine;

using Actions = SceneFixture;

TEST_F(Actions, SequenceOfMoveCallAndRemove) {
    // The RefPtr keeps the node alive after RemoveSelf takes it out of the scene, so its parent
    // and action count can still be read at the end.
    RefPtr<Node> node = Node::create();
    scene->addChild(node.get());
    int calls = 0;
    node->runAction(Sequence::create(MoveTo::create(0.5f, {30, 0}),
                                     CallFunc::create([&] { ++calls; }), RemoveSelf::create()));
    runFrames(15); // first step shows the start, so 15 frames reach t = 14/60
    EXPECT_GT(node->getPositionX(), 0);
    EXPECT_LT(node->getPositionX(), 30);
    EXPECT_EQ(calls, 0);
    // 31 frames in total reach t = 30/60, the end of the move. The call and the removal take no
    // time, so both happen in that same step.
    runFrames(16);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, RepeatForeverOfTwoMovesShuttlesWithoutDrift) {
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(RepeatForever::create(
        Sequence::create(MoveTo::create(1, {60, 0}), MoveTo::create(1, {0, 0}))));
    runFrames(1 + 60); // the first step shows the start
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3f);
    runFrames(60);
    EXPECT_NEAR(node->getPositionX(), 0, 1e-3f);
    // The node moves one unit a frame, so a round that lost a single frame at its restart would
    // leave it near 50 instead of 60 after ten rounds.
    runFrames(120 * 10 + 60); // ten more rounds and a half: still in phase
    EXPECT_NEAR(node->getPositionX(), 60, 0.01f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(Actions, SpawnRunsTogetherAndLastsAsLongAsTheLongest) {
    Node* node = Node::create();
    scene->addChild(node);
    node->setOpacity(0);
    node->runAction(Spawn::create(FadeIn::create(0.5f), RotateBy::create(1, 90)));
    // At t = 0.5 the fade has just ended while the rotation is halfway, 45 of 90 degrees. The
    // spawn has to keep running for the longer part.
    runFrames(31);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_NEAR(node->getRotation(), 45, 1e-3f);
    runFrames(30);
    EXPECT_NEAR(node->getRotation(), 90, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, TintScaleAndRotateToReachTheirTargets) {
    Node* node = Node::create();
    scene->addChild(node);
    // From 350 to 10 the short way is +20 degrees, so halfway is 360. The long way, -340, would
    // pass 180 there.
    node->setRotation(350);
    node->runAction(Spawn::create(TintTo::create(1, 255, 0, 0), ScaleTo::create(1, 3),
                                  RotateTo::create(1, 10)));
    runFrames(31);
    EXPECT_NEAR(node->getRotation(), 360, 1e-3f); // the short way round, through 0
    runFrames(30);
    EXPECT_EQ(node->getColor(), (Color3B{255, 0, 0}));
    EXPECT_FLOAT_EQ(node->getScale(), 3);
    // The rotation may end as 370 rather than 10. The remainder makes both read as 10.
    EXPECT_NEAR(std::fmod(node->getRotation(), 360.0f), 10, 1e-3f);
}

TEST_F(Actions, TagsFindStopAndCount) {
    Node* node = Node::create();
    scene->addChild(node);
    Action* glow = RepeatForever::create(
        Sequence::create(TintTo::create(1, Color3B::RED), TintTo::create(1, Color3B::WHITE)));
    glow->setTag(444);
    node->runAction(glow);
    node->runAction(DelayTime::create(5));
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    // The pointer is compared while the node still runs the action. After the stop only the tag is
    // looked up, since the action may be gone by then.
    EXPECT_EQ(node->getActionByTag(444), glow);
    node->stopActionByTag(444);
    EXPECT_EQ(node->getActionByTag(444), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, NodeRemovedByACallOfItsOwnActionIsSafe) {
    Node* node = Node::create();
    Node* other = Node::create();
    scene->addChild(node);
    scene->addChild(other);
    other->runAction(MoveBy::create(1, {10, 0}));
    // The call removes its own node and stops another node's action mid-frame.
    node->runAction(Sequence::create(CallFunc::create([&] {
                                         node->removeFromParent();
                                         other->stopAllActions();
                                     }),
                                     MoveBy::create(1, {5, 0})));
    // The move after the call belongs to a node that has already left the scene. Neither it nor
    // the other node's stopped move may be stepped again, and the node's raw pointer is not used
    // after this.
    runFrames(3);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
}

// A restart from a dialog: a call removes the map (which runs its camera follow) and puts the
// ghost it held on a new map, all inside one action pass.
TEST_F(Actions, MapRemovedByACallLetsGoOfItsChildrenAtOnce) {
    // The test's own reference keeps the ghost alive while it passes from one map to the other.
    RefPtr<Node> ghost = Node::create();
    Node* oldMap = Node::create();
    oldMap->addChild(ghost.get());
    oldMap->runAction(Follow::create(ghost.get()));
    scene->addChild(oldMap);
    Node* newMap = Node::create();
    scene->runAction(CallFunc::create([&] {
        oldMap->removeFromParent();
        // Checked inside the call, because the next line already gives the ghost a new parent.
        // Letting go at the end of the frame would be too late.
        EXPECT_EQ(ghost->getParent(), nullptr);
        newMap->addChild(ghost.get());
        scene->addChild(newMap);
    }));
    runFrames(3);
    EXPECT_EQ(ghost->getParent(), newMap);
    EXPECT_EQ(newMap->getChildren(), std::vector<Node*>{ghost.get()});
    EXPECT_EQ(scene->getChildren(), std::vector<Node*>{newMap});
}

TEST_F(Actions, MissingAnimationIsLoggedOnceByNameAndRunsNothing) {
    LogCapture log;
    Sprite* coin = Sprite::create();
    scene->addChild(coin);
    // Two rounds show that the second lookup of the same name adds no further line to the log.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(
            coin->runAction(Animate::create(AnimationCache::instance().getAnimation("coin-spin"))),
            nullptr);
    runFrames(2);
    EXPECT_EQ(coin->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(log.lines, std::vector<std::string>{"ERROR: no animation is named \"coin-spin\""});
}

TEST_F(Actions, PausedNodeKeepsItsActionsUntilResumed) {
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(MoveBy::create(1, {60, 0}));
    runFrames(11);
    float before = node->getPositionX();
    node->pause();
    runFrames(20);
    EXPECT_FLOAT_EQ(node->getPositionX(), before);
    node->resume();
    // One frame adds one unit. If time had gone on during the pause, the 20 held frames would show
    // up here as a jump.
    runFrames(1);
    EXPECT_NEAR(node->getPositionX(), before + 1, 1e-3f);
}

// The target is a position within the map, and the expected value is where the map itself must end
// up.
struct FollowCase {
    Vec2 target;
    Vec2 expected;
};

class FollowBoundary : public SceneFixture, public ::testing::WithParamInterface<FollowCase> {};

// A 3200 x 640 map on an 800 x 480 screen: the camera centres the target but stops at the edges.
TEST_P(FollowBoundary, KeepsTheMapCoveringTheScreen) {
    Node* map = Node::create();
    Node* target = Node::create();
    map->addChild(target);
    scene->addChild(map);
    target->setPosition(GetParam().target);
    map->runAction(Follow::create(target, Rect(0, 0, 3200, 640)));
    runFrames(1);
    EXPECT_EQ(map->getPosition(), GetParam().expected);
}

// The map's position is the screen centre (400, 240) minus the target, held to -2400..0 across and
// -160..0 up. So (1000, 300) gives (-600, -60), (100, 100) would give (300, 140) and is held at 0,
// and (3150, 630) would give (-2750, -390) and is held at the far corner. (400, 240) lands exactly
// on the limit.
INSTANTIATE_TEST_SUITE_P(Edges, FollowBoundary,
                         ::testing::Values(FollowCase{{1000, 300}, {-600, -60}},
                                           FollowCase{{100, 100}, {0, 0}},
                                           FollowCase{{3150, 630}, {-2400, -160}},
                                           FollowCase{{400, 240}, {0, 0}}));
