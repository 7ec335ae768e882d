/*
 * Lets bodies meet in a stepped scene and checks what a contact-begin handler is told and what it
 * may do. The handler runs inside the world's step, and its return value decides whether the pair
 * collides. Changes it makes to bodies and nodes reach the world's body list only once that step
 * has ended, so the tests look at the list both inside the handler and after the frame. Others
 * check which pairs are reported at all and when a static body becomes a moving one.
 */
#include "PhysicsFixture.h"

#include "engine/core/ActionsInterval.h"

#include <algorithm>
#include <functional>

using namespace engine;

namespace {

// The contact's shape that belongs to `node`'s body comes first.
std::pair<PhysicsShape*, PhysicsShape*> shapesOf(PhysicsContact& contact, Node* node) {
    PhysicsShape* a = contact.getShapeA();
    PhysicsShape* b = contact.getShapeB();
    // Which body is A and which is B is not fixed. If neither belongs to the node, the pair comes
    // back in the contact's own order with no sign of it, so a caller that cares checks the
    // result.
    if (b->getBody()->getNode() == node) std::swap(a, b);
    return {a, b};
}

} // namespace

// A box jumps up into a platform; the handler lets it through while it is below the platform.
class OneWayPlatform : public PhysicsFixture, public ::testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(Platforms, OneWayPlatform, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OneWay" : "Solid"; });

TEST_P(OneWayPlatform, IsPassedFromBelowAndLandedOnFromAbove) {
    bool oneWay = GetParam();
    // With no bounce the landing stays a single contact, which the count of 2 below relies on.
    PhysicsMaterial dull{0.1f, 0, 0.5f};
    Node* platform = addBox({0, 200}, {100, 20}, false, dull);
    // The mask serves as a mark by which the handler recognises the platform's body.
    platform->getPhysicsBody()->setContactTestBitmask(6);
    Node* box = addBox({0, 100}, {20, 20}, true, dull);
    // Under gravity 500 a speed of 400 carries the box 400 * 400 / 1000 = 160 up, from 100 to 260.
    // That is clear of the 220 at which it rests on the platform, so a one-way pass has room to
    // come out above.
    box->getPhysicsBody()->setVelocity({0, 400});
    int contacts = 0;
    onContact([&](PhysicsContact& contact) {
        ++contacts;
        auto [mover, other] = shapesOf(contact, box);
        EXPECT_EQ(mover->getBody(), box->getPhysicsBody());
        EXPECT_EQ(other->getBody()->getContactTestBitmask(), 6);
        // Refusing lets the pair overlap for the whole pass. The box has to leave the platform
        // before a new contact can begin, and by then it is above and is accepted.
        return !oneWay || box->getPositionY() >= platform->getPositionY();
    });
    float highest = 0;
    for (int frame = 0; frame < 180; ++frame) {
        runFrames(1);
        highest = std::max(highest, box->getPositionY());
    }
    if (oneWay) {
        EXPECT_GT(highest, 220); // went through
        EXPECT_NEAR(box->getPositionY(), 220, 1.0f);
        EXPECT_EQ(contacts, 2); // ignored while passing through, then the landing
    } else {
        // The box's top meets the platform's underside at 190, when its centre is at 180; the
        // extra 1 allows for a little sinking in.
        EXPECT_LT(highest, 181);
        EXPECT_LT(box->getPositionY(), 180);
    }
}

// What the contact handler does to the falling box's body, and what must hold after the step.
enum class Change { RemoveBody, RemoveNode, ReplaceBody };
class ChangeInContact : public PhysicsFixture, public ::testing::WithParamInterface<Change> {};
std::string nameOf(const ::testing::TestParamInfo<Change>& info) {
    switch (info.param) {
    case Change::RemoveBody:
        return "RemoveBody";
    case Change::RemoveNode:
        return "RemoveNode";
    case Change::ReplaceBody:
        return "ReplaceBody";
    }
    return "";
}
INSTANTIATE_TEST_SUITE_P(Changes, ChangeInContact,
                         ::testing::Values(Change::RemoveBody, Change::RemoveNode,
                                           Change::ReplaceBody),
                         nameOf);

TEST_P(ChangeInContact, TakesEffectRightAfterTheStep) {
    Change change = GetParam();
    addBox({0, 0}, {100, 20}, false);
    Node* box = addBox({0, 40}, {20, 20}, true);
    // Holds the body after the node or the world lets go of it, so that it can still be questioned
    // below.
    RefPtr<PhysicsBody> old = box->getPhysicsBody();
    RefPtr<PhysicsBody> replacement;
    int contacts = 0;
    onContact([&](PhysicsContact& contact) {
        ++contacts;
        auto [mine, other] = shapesOf(contact, box);
        if (change == Change::RemoveBody) mine->getBody()->removeFromWorld();
        if (change == Change::RemoveNode) box->removeFromParent();
        if (change == Change::ReplaceBody) {
            replacement = PhysicsBody::createCircle(5);
            box->setPhysicsBody(replacement.get());
        }
        EXPECT_EQ(world->getBodies().size(), 2u); // not before the step ends
        return true;
    });
    // Stops at the frame of the first contact, so the checks below see the world right after that
    // step and not a later one.
    for (int frame = 0; frame < 60 && contacts == 0; ++frame)
        runFrames(1);
    ASSERT_EQ(contacts, 1);

    EXPECT_EQ(old->getWorld(), nullptr);
    const auto& bodies = world->getBodies();
    EXPECT_EQ(std::find(bodies.begin(), bodies.end(), old), bodies.end());
    if (change == Change::RemoveBody) {
        EXPECT_EQ(box->getPhysicsBody(), old.get()); // the node keeps it
        // Without its body in the world nothing pulls the node down, so it hangs where the contact
        // left it.
        Vec2 stopped = box->getPosition();
        runFrames(10);
        EXPECT_EQ(box->getPosition(), stopped);
    }
    if (change == Change::RemoveNode) {
        // Only the held body is asked here, since the removed node itself may no longer exist.
        EXPECT_EQ(old->getNode(), nullptr);
    }
    if (change == Change::ReplaceBody) {
        EXPECT_EQ(replacement->getWorld(), world);
        // The ground and the new circle: the replacement joined as the old body left.
        EXPECT_EQ(bodies.size(), 2u);
    }
}

TEST_F(PhysicsFixture, StaticBodiesMovedByActionsMeetNothingButDynamicOnes) {
    addBox({0, 0}, {100, 20}, false);
    Node* mover = addBox({200, 0}, {20, 20}, false);
    Node* floating = addBox({-150, 15}, {20, 20}, true);
    // Without gravity the box stays at height 15, where its lower edge at 5 is still in the path
    // of the mover, whose top is at 10.
    floating->getPhysicsBody()->setGravityEnable(false);
    std::vector<std::pair<PhysicsBody*, PhysicsBody*>> met;
    onContact([&](PhysicsContact& contact) {
        met.emplace_back(contact.getShapeA()->getBody(), contact.getShapeB()->getBody());
        return true;
    });
    mover->runAction(
        MoveBy::create(2, {-400, 0})); // through the ground, then into the floating box
    runFrames(150);
    // Passing through the ground goes unreported, because neither of those two bodies is dynamic.
    ASSERT_EQ(met.size(), 1u);
    auto [a, b] = met[0];
    EXPECT_TRUE((a == mover->getPhysicsBody() && b == floating->getPhysicsBody()) ||
                (b == mover->getPhysicsBody() && a == floating->getPhysicsBody()));
}

// A box lands on two blocks at once; the first contact removes it, so the second, of the same
// step, is never reported.
TEST_F(PhysicsFixture, BodyWhoseNodeWentEarlierInTheStepReportsNoMoreContacts) {
    addBox({-30, 0}, {40, 20}, false);
    addBox({30, 0}, {40, 20}, false);
    // The box is as wide as both blocks with their gap, from -50 to 50, and falls flat, so it
    // touches both in the same step.
    Node* box = addBox({0, 40}, {100, 20}, true);
    int tag = 77;
    box->setTag(tag);
    // The pointers are only compared with null afterwards, as the node they name may be gone.
    std::vector<Node*> named;
    onContact([&](PhysicsContact& contact) {
        auto [mover, block] = shapesOf(contact, box);
        named.push_back(map->getChildByTag(tag));
        EXPECT_NE(mover->getBody()->getNode(), nullptr);
        if (Node* found = map->getChildByTag(tag)) found->removeFromParent();
        return true;
    });
    runFrames(60);
    ASSERT_EQ(named.size(), 1u);
    EXPECT_NE(named[0], nullptr);
    EXPECT_EQ(world->getBodies().size(), 2u);
}

// Only a change that moves or turns the body makes a static body a mover.
TEST_F(PhysicsFixture, StaticBodyTurnsKinematicOnlyWhenItsNodeReallyMoves) {
    struct Case {
        const char* change;
        std::function<void(Node*)> apply;
        bool moves;
    } cases[] = {
        {"same position", [](Node* n) { n->setPosition(n->getPosition()); }, false},
        {"same size (a new picture)", [](Node* n) { n->setContentSize(n->getContentSize()); },
         false},
        {"same rotation", [](Node* n) { n->setRotation(n->getRotation()); }, false},
        {"new position", [](Node* n) { n->setPosition(n->getPosition() + Vec2(1, 0)); }, true},
        {"new rotation", [](Node* n) { n->setRotation(10); }, true},
        {"new anchor",
         [](Node* n) {
             // The position stays, but the centre of a 40 by 20 block goes from (100, 0) to (120,
             // 10), so the body has to move.
             n->setAnchorPoint({0, 0});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Node* block = addBox({100, 0}, {40, 20}, false);
        // A frame passes before the change, so that setting the block up is not taken for moving
        // it.
        runFrames(1);
        c.apply(block);
        runFrames(1);
        EXPECT_EQ(block->getPhysicsBody()->isKinematic(), c.moves);
    }
}

// A restart from inside a contact: the handler removes the whole map (its listener included)
// and builds the next one, whose ghost lands on new ground.
TEST_F(PhysicsFixture, MapReplacedFromInsideAContactBuildsTheNextLevel) {
    // Held here so that the ghost outlives the first map and can be put into the second.
    RefPtr<Node> ghost = Node::create();
    ghost->setContentSize({20, 20});
    ghost->setAnchorPoint({0.5f, 0.5f});
    ghost->setPhysicsBody(PhysicsBody::createBox({20, 20}));
    auto buildLevel = [&](Node* level) {
        for (int i = 0; i < 50; ++i) {
            auto* block = Node::create();
            block->setContentSize({20, 20});
            block->setAnchorPoint({0.5f, 0.5f});
            // The centres run from -500 to 480 in steps of 20, which makes a floor without gaps;
            // block 25 lies right under the ghost.
            block->setPosition(float(i) * 20 - 500, 0);
            block->setPhysicsBody(PhysicsBody::createBox({20, 20}));
            block->getPhysicsBody()->setDynamic(false);
            level->addChild(block);
        }
        ghost->setPosition(0, 40);
        level->addChild(ghost.get());
    };
    buildLevel(map);
    int restarts = 0;
    onContact([&](PhysicsContact&) {
        // A second call would still raise the count, so the check for 1 below notices a listener
        // that outlived its map.
        if (restarts++ > 0) return true;
        map->removeFromParent();
        map = Node::create();
        // The level is filled before it joins the scene, so its bodies arrive together, in the
        // middle of a step.
        buildLevel(map);
        scene->addChild(map);
        return true;
    });
    runFrames(60);
    EXPECT_EQ(restarts, 1); // the listener went with the first map
    EXPECT_EQ(ghost->getParent(), map);
    EXPECT_NEAR(ghost->getPositionY(), 20, 0.5f);
    // Fifty new blocks and the ghost; any block left from the first map would raise the number.
    EXPECT_EQ(world->getBodies().size(), 51u);
}
