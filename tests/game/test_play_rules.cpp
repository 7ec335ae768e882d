// The loaders and the rules of play on fixture maps: map 2 follows the order of tags, map 3
// holds one of each object on flat ground whose top is at y 64.
#include "PlayFixture.h"

#include "engine/core/Label.h"
#include "engine/core/SpriteFrameCache.h"
#include "engine/physics/PhysicsContact.h"
#include "game/Brick.h"
#include "game/Gift.h"
#include "game/Gun.h"
#include "game/Monster.h"
#include "support/LogCapture.h"

#include <algorithm>

using namespace engine;

namespace {
// Tags of map 3's objects.
enum : int {
    // Tags follow the loading order, so adding or moving an object in the map shifts the numbers
    // after it, and these must be changed to match.
    key = 1002,
    chestBesideKey = 1003,
    chestA = 1004,
    chestB = 1005,
    finish = 1006,
    checkpoint = 1007,
    spring = 1008,
    fourthChest = 1010,
    secondSpring = 1011,
    coinA = 1012,
    coinB = 1013,
    farCoin = 1014,
    coinBrick = 1015,
    fallBrick = 1016,
    giftBrick = 1017,
    slime = 1018,
    barnacle = 1019,
    snail = 1020,
    shuttle = 1021,
    stillElevator = 1022,
};
constexpr float ground = 64;

bool shows(Sprite* sprite, const char* frame) {
    return sprite->getSpriteFrame() == SpriteFrameCache::instance().getSpriteFrameByName(frame);
}
// Where the ghost's centre is when its feet are on the ground: its box reaches 35 below the
// centre, giving y 99.
constexpr float standing = ground + 35;

// Looks at direct children only and keeps their order, which the tests that index the result rely
// on. The result is empty when nothing has the name.
std::vector<Node*> childrenNamed(Node* parent, const std::string& name) {
    std::vector<Node*> found;
    for (Node* child : parent->getChildren())
        if (child->getName() == name) found.push_back(child);
    return found;
}
} // namespace

class LoaderTags : public PlayFixture {
    int level() const override { return 2; }
};

// The first tag is 1000 and the counter ends one past the last tag used, 1011. Tags 1003, 1005 and
// 1006 are used up with no node to show for them, so a lookup by any of these finds nothing.
TEST_F(LoaderTags, ObjectsTakeTagsInGroupOrderAndSomeItemsOnlyAdvanceTheCounter) {
    PlayScene& p = play();
    struct Tagged {
        int tag;
        const char* what;
    } tagged[] = {{1000, "Node"},  {1001, "Node"},    {1002, "Node"},
                  {1004, "Gift"},  {1007, "Gift"},    {1008, "Gift"},
                  {1009, "Brick"}, {1010, "Monster"}, {1011, "Sprite"}};
    for (const Tagged& t : tagged) {
        Node* node = p.tileMap->getChildByTag(t.tag);
        ASSERT_NE(node, nullptr) << t.tag;
        // Only gifts, bricks and monsters have their class checked; for "Node" and "Sprite" it is
        // enough that the tag exists.
        bool rightKind = std::string(t.what) == "Gift"    ? dynamic_cast<Gift*>(node) != nullptr
                         : std::string(t.what) == "Brick" ? dynamic_cast<Brick*>(node) != nullptr
                         : std::string(t.what) == "Monster"
                             ? dynamic_cast<Monster*>(node) != nullptr
                             : true;
        EXPECT_TRUE(rightKind) << t.tag << " is not a " << t.what;
    }
    for (int unused : {1003, 1005, 1006})
        EXPECT_EQ(p.tileMap->getChildByTag(unused), nullptr) << unused;
    // The gun is kept in its own list and has no tag, so it does not move the counter on.
    EXPECT_EQ(p.guns.size(), 1u);
    EXPECT_EQ(p.guns.at(0)->getTag(), Node::INVALID_TAG);
    EXPECT_EQ(p.tagCounter, 1012);
    EXPECT_EQ(p.coinTarget, 32);
    // "Border" is not "border": a deadly rectangle.
    EXPECT_EQ(p.tileMap->getChildByTag(1002)->getPhysicsBody()->getContactTestBitmask(),
              CONTACT_HAZARD);
}

// A side of 33 would add 16 to the corner rather than 16.5, so the sum must not be truncated at
// the end instead.
TEST_F(LoaderTags, StartRectangleHalvesAreTruncatedBeforeTheyAreAdded) {
    EXPECT_EQ(play().checkPoint, Vec2(116, 223));
    EXPECT_EQ(hero().getPosition().x, 116);
}

// Equal ends give a leg of no length; two seconds of frames must not move the elevator at all.
TEST_F(LoaderTags, ElevatorWithEqualEndsStaysPut) {
    Node* elevator = play().tileMap->getChildByTag(1011);
    Vec2 at = elevator->getPosition();
    EXPECT_EQ(at, Vec2(1564, 239));
    runFrames(120);
    EXPECT_EQ(elevator->getPosition(), at);
}

class Rules : public PlayFixture {
  protected:
    int level() const override { return 3; }
    void SetUp() override {
        PlayFixture::SetUp();
        startPlay();
    }
    // Gives null once the object has left the map, which the pickup test uses to see that it is
    // gone.
    Node* tagged(int tag) { return play().tileMap->getChildByTag(tag); }
    // Null also when the tag belongs to an object of another class.
    template <class T> T* taggedAs(int tag) { return dynamic_cast<T*>(tagged(tag)); }
    // Play off, so that only the passes a test makes run.
    void holdStill(Vec2 at) {
        // Frames can still be run after this: actions such as a toast fading or a brick sinking go
        // on, while the contact passes stay under the test's control.
        play().setTouchEnabled(false);
        hero().setPosition(at);
    }
    // Hands the scene's handler a contact made by hand, so the two bodies need not overlap and
    // only the ghost's position decides the outcome. The tagged object must still be on the map
    // and have a body, as neither is checked.
    bool touch(int tag) {
        PhysicsContact contact(body().getShape(), tagged(tag)->getPhysicsBody()->getShape());
        return play().onContactBegin(contact);
    }
    // Rules such as a chest's payout count passes, not seconds, so the time step given is 0.
    void pass(int times = 1) {
        for (int i = 0; i < times; ++i)
            play().updateContact(0);
    }
    std::string text(Label* label) { return label->getString(); }
};

TEST_F(Rules, SpinnerTurnsAboutItsOffsetCentre) {
    Node* spinner = nullptr;
    // The spinner is recognised by its z-order of -1, the layer it is expected to have to itself.
    for (Node* child : play().tileMap->getChildren())
        if (child->getLocalZOrder() == -1) spinner = child;
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->getPosition(), Vec2(236, 405));
    EXPECT_EQ(spinner->getPhysicsBody()->getContactTestBitmask(), CONTACT_HAZARD);
    float before = spinner->getRotation();
    runFrames(15);
    // A quarter of a second at one turn a second is 90 degrees. The margin of 7 allows for one
    // frame more or less, which is 6 degrees.
    EXPECT_NEAR(spinner->getRotation() - before, 90, 7);
}

TEST_F(Rules, ElevatorTravelsToItsFirstEndThenShuttles) {
    Node* elevator = tagged(shuttle);
    // Placed at x 3400 + 64, with ends at 3364 and 3684: 6.4 s a leg, the first to 3364.
    std::vector<int> arrivals;
    float low = 1e9f, high = -1e9f;
    int end = 0;
    // 1200 frames leave room for three legs of 384 frames each.
    for (int frame = 0; frame < 1200; ++frame) {
        runFrames(1);
        float x = elevator->getPositionX();
        low = std::min(low, x);
        high = std::max(high, x);
        int at = x <= 3364.01f ? -1 : x >= 3683.99f ? 1 : 0;
        // The sign records which end was reached: minus for 3364, plus for 3684. Remembering the
        // last end in `end` keeps an elevator that lingers there from being counted twice.
        if (at != 0 && at != end) arrivals.push_back(frame * at);
        if (at != 0) end = at;
    }
    EXPECT_NEAR(low, 3364, 0.01);
    EXPECT_NEAR(high, 3684, 0.01);
    ASSERT_GE(arrivals.size(), 3u);
    EXPECT_LT(arrivals[0], 0); // first at A
    // With opposite signs, the sum is the number of frames between the two arrivals: 6.4 s at 60
    // frames a second, or 384.
    EXPECT_NEAR(arrivals[1] + arrivals[0], 6.4 * 60, 2);
    EXPECT_NEAR(-arrivals[2] - arrivals[1], 6.4 * 60, 2);
}

TEST_F(Rules, CoinsAreCollectedOneAPassWhenTheirCentreIsInTheGhostsBox) {
    // The ghost's box reaches 25 to each side, here from 1296 to 1346, and both near coins have
    // their centres in it. One call takes one coin, so the third call finds none.
    holdStill({1321, standing});
    EXPECT_TRUE(play().checkContactCoin());
    EXPECT_EQ(play().coinCount, 1);
    EXPECT_TRUE(play().checkContactCoin());
    EXPECT_EQ(play().coinCount, 2);
    EXPECT_EQ(text(play().coinLabel), "2");
    EXPECT_FALSE(play().checkContactCoin());
    // 1716 lies just outside a box that ends at 1715.9.
    hero().setPosition({1690.9f, standing});
    EXPECT_FALSE(play().checkContactCoin());
    // The far coin is the one left.
    EXPECT_EQ(play().coins.size(), 1u);
}

TEST_F(Rules, MagnetPullsCoinsWithinReachUntilTheyAreCollected) {
    Gift* coin = taggedAs<Gift>(farCoin);
    // The box ends at 1381 + 25 = 1406 and the coin is at 1716. At 1401 the gap shrinks to 290, so
    // the two positions bracket the magnet's reach.
    holdStill({1381, standing}); // box ends 310 before the coin
    hero().playSkill(SKILL_MAGNET);
    play().checkContactCoin();
    // Tag 999 marks the action that pulls a coin towards the ghost.
    EXPECT_EQ(coin->getActionByTag(999), nullptr);
    hero().setPositionX(1401); // 290 before it
    play().checkContactCoin();
    EXPECT_NE(coin->getActionByTag(999), nullptr);
    int before = play().coinCount;
    // Gives the coin at most 30 frames to arrive. Once it may have been collected, the pointer is
    // only compared with the list and not followed.
    for (int i = 0; i < 10 && play().coins.contains(coin); ++i) {
        runFrames(3);
        play().checkContactCoin();
    }
    EXPECT_FALSE(play().coins.contains(coin));
    EXPECT_GT(play().coinCount, before);
}

TEST_F(Rules, KeyIsTakenInOnePassAndTheChestBesideItOpensInTheNext) {
    // From here the ghost reaches both the key and the chest, so the order is set by the passes
    // alone: the first takes the key, the second spends it.
    holdStill({340, standing});
    pass();
    EXPECT_EQ(play().keyCount, 1);
    EXPECT_EQ(taggedAs<Gift>(chestBesideKey)->getType(), GIFT_CHEST);
    pass();
    EXPECT_EQ(play().keyCount, 0);
    EXPECT_EQ(text(play().keyLabel), "0");
    EXPECT_EQ(taggedAs<Gift>(chestBesideKey)->getType(), GIFT_CHEST_OPEN);
}

TEST_F(Rules, LockedChestWaitsForAKeyAndAnOpenedOnePaysOnItsTwentyFirstPass) {
    Gift* chest = taggedAs<Gift>(chestA);
    holdStill({620, standing});
    pass();
    EXPECT_EQ(chest->getType(), GIFT_CHEST);
    play().keyCount = 1;
    pass();
    ASSERT_EQ(chest->getType(), GIFT_CHEST_OPEN);
    // The pass that opened the chest does not count towards the 21. Twenty more leave it one
    // short, and the passes made while the ghost is away neither add to the count nor reset it.
    pass(20);
    EXPECT_EQ(play().chestCount, 0);
    hero().setPositionX(500); // away: the count waits
    pass(5);
    hero().setPositionX(620);
    pass();
    EXPECT_EQ(play().chestCount, 1);
    EXPECT_EQ(play().coinCount, 10);
    // Only the address is compared here, as the chest is no longer in the list.
    EXPECT_FALSE(play().gifts.contains(chest));
    auto icons = childrenNamed(&play(), "CHEST_GOLD");
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0]->getPosition(), Vec2(330, play().visibleSize.height - 26));
}

TEST_F(Rules, AnOpenedChestShowsItsProgressWhileTheGhostStaysAndDimsWhenItLeaves) {
    Gift* chest = taggedAs<Gift>(chestA);
    holdStill({620, standing});
    play().keyCount = 1;
    pass(); // opens it
    EXPECT_EQ(chest->getChildByName("PROGRESS"), nullptr);
    // The bar first appears with the passes after the opening one, and each widens the fill by
    // 1/21.
    pass(7);
    Node* bar = chest->getChildByName("PROGRESS");
    ASSERT_NE(bar, nullptr);
    Node* fill = bar->getChildByTag(1);
    EXPECT_FLOAT_EQ(fill->getScaleX(), 7.0f / 21);
    EXPECT_EQ(bar->getOpacity(), 255);
    EXPECT_GT(bar->getBoundingBox().getMinY(), chest->getContentSize().height) << "over the chest";

    hero().setPositionX(500);
    // Dimming runs over frames, not passes, so it goes on while play is held still.
    runFrames(60);
    EXPECT_LT(bar->getOpacity(), 255) << "dimmed once the ghost has gone";
    EXPECT_GT(bar->getOpacity(), 0) << "but still showing what is left";
    hero().setPositionX(620);
    pass();
    EXPECT_EQ(bar->getOpacity(), 255);
    EXPECT_FLOAT_EQ(fill->getScaleX(), 8.0f / 21);
    // 7 + 1 + 13 makes the 21 passes that pay. The fill is read after the payout, so the bar must
    // still exist at that moment.
    pass(13);
    EXPECT_FLOAT_EQ(fill->getScaleX(), 1) << "full as it pays";
    EXPECT_EQ(play().chestCount, 1);
}

TEST_F(Rules, TheHudShowsThreeEmptyChestPlacesThatTheIconsFill) {
    auto places = childrenNamed(&play(), "CHEST_PLACE");
    ASSERT_EQ(places.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(places[size_t(i)]->getPosition(),
                  Vec2(330 + 40 * float(i), play().visibleSize.height - 26));
    holdStill(tagged(chestA)->getPosition() + Vec2(20, 80));
    play().keyCount = 1;
    // One pass opens the chest and 21 more empty it.
    pass(22);
    Node* icon = childrenNamed(&play(), "CHEST_GOLD").at(0);
    EXPECT_EQ(icon->getPosition(), places[0]->getPosition());
    // Icon and place share a z-order, so the order among the children decides which is drawn on
    // top; the icon must come later.
    const auto& drawn = play().getChildren();
    EXPECT_GT(std::find(drawn.begin(), drawn.end(), icon) - drawn.begin(),
              std::find(drawn.begin(), drawn.end(), places[0]) - drawn.begin())
        << "the icon is drawn over its place";
    EXPECT_EQ(icon->getLocalZOrder(), places[0]->getLocalZOrder());
    play().reloadGame(3);
    EXPECT_EQ(childrenNamed(&play(), "CHEST_PLACE").size(), 3u) << "the places stay";
}

TEST_F(Rules, ChestIconsLineUpAndARestartRemovesEveryOne) {
    // A key is handed over for each chest, since opening one spends it. The icons then stand at
    // 330, 370 and 410.
    for (int chest : {chestA, chestB, fourthChest}) {
        holdStill(tagged(chest)->getPosition() + Vec2(20, 80));
        play().keyCount = 1;
        pass(22);
    }
    auto icons = childrenNamed(&play(), "CHEST_GOLD");
    ASSERT_EQ(icons.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(icons[size_t(i)]->getPositionX(), 330 + 40 * i);
    play().reloadGame(3);
    EXPECT_TRUE(childrenNamed(&play(), "CHEST_GOLD").empty());
}

TEST_F(Rules, FinishWarnsOnceEveryFourSecondsUntilThreeChestsAreEmptied) {
    LogCapture log;
    holdStill({940, standing});
    // One chest short of the three needed, so touching the finish only warns.
    play().chestCount = 2;
    pass();
    ASSERT_EQ(childrenNamed(&play(), "TOAST_TXT").size(), 1u);
    // A pass made while the toast is still up must not stack a second one on it.
    pass();
    EXPECT_EQ(childrenNamed(&play(), "TOAST_TXT").size(), 1u);
    runFrames(4 * 60 + 5);
    EXPECT_TRUE(childrenNamed(&play(), "TOAST_TXT").empty());
    // A fourth chest, more than needed, still completes.
    play().chestCount = 4;
    // The count is compared as "at least three"; a test for exactly three would leave this level
    // impossible to finish.
    pass();
    EXPECT_TRUE(play().isAttemptOver());
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "GAMEOVER"), 1);
    // Once the attempt is over, neither another touch of the finish nor a death may end it again,
    // so the log still holds a single GAMEOVER.
    pass();
    hero().death(); // a shot after the finish
    EXPECT_FALSE(hero().isDying());
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "GAMEOVER"), 1);
}

TEST_F(Rules, CheckpointMovesTheRespawnPointAboveItsSignOnce) {
    holdStill({1120, standing});
    pass();
    EXPECT_EQ(taggedAs<Gift>(checkpoint)->getType(), GIFT_CHECKPOINT_DONE);
    // Works out to (1122, 180).
    EXPECT_EQ(play().checkPoint, Vec2(1100 + 22, -28 + 70 + 1.5f * 92));
    // A marker value: if the sign worked a second time, the next pass would overwrite it.
    play().checkPoint = Vec2(1, 1);
    pass();
    EXPECT_EQ(play().checkPoint, Vec2(1, 1));
}

TEST_F(Rules, BrickStruckFromBelowPaysAndLandedOnDoesNot) {
    auto* brick = taggedAs<Brick>(coinBrick);
    // The brick is at y 142 and the limit is 20 above that. At 162 the ghost has landed, which
    // clears its jumps and pays nothing; at 161.9 it has struck from below, which pays one coin.
    holdStill({2124, 142 + 20});
    play().jumpCount = 2;
    touch(coinBrick); // exactly 20 above: landing
    EXPECT_EQ(play().coinCount, 0);
    EXPECT_EQ(play().jumpCount, 0);
    hero().setPositionY(142 + 19.9f);
    touch(coinBrick);
    EXPECT_EQ(play().coinCount, 1);
    EXPECT_EQ(text(play().coinLabel), "1");
    EXPECT_EQ(brick->coinsLeft, 2);
}

TEST_F(Rules, AutoFallBrickSinksUnderALanding) {
    Node* brick = tagged(fallBrick);
    // 100 above the brick is well past the landing limit of 20. The brick then drops 50 units
    // within ten frames, from 142 to 92.
    holdStill({2324, 142 + 100});
    touch(fallBrick);
    runFrames(10);
    EXPECT_NEAR(brick->getPositionY(), 142 - 50, 0.01);
}

TEST_F(Rules, SpringFiresOnlyMoreThanAHundredAboveAndEachPressRestoresItsOwnSpring) {
    auto* first = taggedAs<Sprite>(spring);
    // The spring is at y 24. Exactly 100 above it is not enough; 100.5 is.
    holdStill({1935, 24 + 100});
    touch(spring);
    EXPECT_NE(body().getVelocity().y, 700);
    hero().setPositionY(24 + 100.5f);
    // The sideways speed is there to be lost: the spring sets the whole velocity to (0, 700)
    // instead of adding to it.
    body().setVelocity({50, 0});
    touch(spring);
    EXPECT_EQ(body().getVelocity(), Vec2(0, 700));
    EXPECT_EQ(currTagSpring, spring);
    EXPECT_TRUE(shows(first, "springDown.png"));
    runFrames(10);
    // Pressed ten frames after the first, while that one is still down. From here currTagSpring
    // names the second spring, so the first can only come up again if its own press remembered
    // which spring to restore.
    hero().setPosition({2015, 24 + 101});
    touch(secondSpring);
    EXPECT_EQ(currTagSpring, secondSpring);
    runFrames(40);
    EXPECT_TRUE(shows(first, "springUp.png"));
    runFrames(30);
    EXPECT_TRUE(shows(taggedAs<Sprite>(secondSpring), "springUp.png"));
}

TEST_F(Rules, StompingNeedsTheFeetAboveTheMonstersMiddle) {
    auto* monster = taggedAs<Monster>(slime);
    float middle = monster->getPositionY() + monster->getContentSize().height / 2;
    // The feet are 35 below the ghost's centre. Level with the middle still kills the ghost; a
    // tenth of a unit higher kills the monster.
    holdStill({monster->getPositionX(), middle + 35});
    touch(slime); // feet exactly at the middle
    EXPECT_TRUE(hero().isDying());
    // Brings the dying ghost back to life at the new position, so the second touch starts afresh.
    hero().reload(monster->getPositionX(), middle + 35.1f);
    touch(slime);
    EXPECT_FALSE(hero().isDying());
    // A killed monster still returns its body, but the body has left the physics world.
    EXPECT_FALSE(monster->getPhysicsBody()->getWorld());
}

// Uses real falls and collisions, unlike the tests that call touch, because a bounce would only
// show in the velocity the physics leaves behind.
TEST_F(Rules, StompGivesNoBounce) {
    for (int tag : {int(slime), int(snail)}) { // the slime dies, the snail leaves its shell
        auto* monster = taggedAs<Monster>(tag);
        SCOPED_TRACE(monster->monsterName);
        Rect box = monster->getBoundingBox();
        // Starts the fall with the feet 40 above the monster's top.
        hero().reload(box.getMidX(), box.getMaxY() + 35 + 40);
        int before = monster->type;
        float highest = -1000; // the ghost's vertical speed from the stomp on
        // The monster is read after its stomp too, so these 40 frames must not outlast its node.
        for (int frame = 0; frame < 40; ++frame) {
            runFrames(1);
            // A stomped snail changes type and a stomped slime leaves the world; either sign
            // starts the recording. If neither comes, the speed stays at -1000 and the check below
            // reports that there was no stomp.
            if (monster->type != before || !monster->getPhysicsBody()->getWorld())
                highest = std::max(highest, body().getVelocity().y);
        }
        EXPECT_FALSE(hero().isDying());
        EXPECT_GT(highest, -1000) << "not stomped";
        EXPECT_LE(highest, 0);
    }
}

TEST_F(Rules, SpikedMonsterKillsFromAboveAndASnailNeedsTwoStomps) {
    // High above the barnacle, where the feet are far over its middle, yet the ghost dies: height
    // is no help against spikes.
    holdStill({tagged(barnacle)->getPositionX(), 400});
    touch(barnacle);
    EXPECT_TRUE(hero().isDying());

    auto* shell = taggedAs<Monster>(snail);
    hero().reload(shell->getPositionX(), 300);
    touch(snail);
    // The first stomp leaves a type 0 shell whose body is still in the world, so the second can
    // kill it like any ordinary monster.
    EXPECT_EQ(shell->type, 0);
    EXPECT_TRUE(shell->getPhysicsBody()->getWorld());
    touch(snail);
    EXPECT_FALSE(shell->getPhysicsBody()->getWorld());
    EXPECT_FALSE(hero().isDying());
}

TEST_F(Rules, SkillPickupStartsItsSkillAndGoes) {
    holdStill({2524, 150});
    touch(giftBrick); // struck from below: a fast pickup
    // The pickup is not there at once after the strike. Two frames later the brick's tag leads to
    // a body of the skill kind, so the same tag is touched again.
    runFrames(2);
    ASSERT_EQ(tagged(giftBrick)->getPhysicsBody()->getContactTestBitmask(), CONTACT_SKILL);
    touch(giftBrick);
    EXPECT_EQ(hero().speedMultiplier, 2);
    EXPECT_EQ(tagged(giftBrick), nullptr);
}

TEST_F(Rules, BodyWhoseNodeIsGoneIsSkipped) {
    // This body was not added to the map and no node has tag 4242, so the handler's lookup fails
    // for every kind listed. It must let the contact pass and leave the ghost alive.
    PhysicsBody* stray = PhysicsBody::createBox({10, 10});
    stray->setTag(4242);
    for (int kind :
         {CONTACT_BRICK, CONTACT_CROSS, CONTACT_SPRING, CONTACT_MONSTER, CONTACT_SKILL}) {
        stray->setContactTestBitmask(kind);
        PhysicsContact contact(body().getShape(), stray->getShape());
        EXPECT_TRUE(play().onContactBegin(contact)) << kind;
    }
    EXPECT_FALSE(hero().isDying());
}

// The level to load and the log line expected for it, which must match in full.
struct BrokenCase {
    int level;
    const char* error;
};

// The log is a member because the fixture loads the level before the test body runs; a local one
// would miss the error.
class BrokenLevel : public PlayFixture, public ::testing::WithParamInterface<BrokenCase> {
  protected:
    int level() const override { return GetParam().level; }
    LogCapture log; // from before the level loads
};

TEST_P(BrokenLevel, IsReportedAndNotPlayed) {
    runFrames(3);
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), GetParam().error), log.lines.end());
    Scene* running = Director::instance().getRunningScene();
    // A refused level may leave some other scene running, so the check is that none of its
    // children is a PlayScene.
    bool onPlay = false;
    for (Node* child : running->getChildren())
        onPlay = onPlay || dynamic_cast<PlayScene*>(child);
    EXPECT_FALSE(onPlay);
}

// The two cases fail for different reasons: map 4 has no place to start from, and map 8 is over
// the object limit by three. The last argument names the tests Map4 and Map8.
INSTANTIATE_TEST_SUITE_P(
    Maps, BrokenLevel,
    ::testing::Values(BrokenCase{4, "ERROR: level 4 cannot be played: res/maps/map4.tmx has no "
                                    "start object (item type 3)"},
                      // Bodies heaped on one place made every frame cost a share of their square.
                      BrokenCase{8, "ERROR: level 8 cannot be played: res/maps/map8.tmx holds "
                                    "1003 objects; a level may hold at most 1000"}),
    [](const auto& info) { return "Map" + std::to_string(info.param.level); });
