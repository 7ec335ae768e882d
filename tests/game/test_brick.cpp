/*
 * Strikes bricks by calling checkContact and checks what each type does: pay coins, sink, explode,
 * stay, or turn into a skill pickup. A brick is added to the map, struck, and then stepped in
 * frames so that its actions and its physics body can take effect. The return value of
 * checkContact is 1 when a coin is paid and 0 otherwise. The last test strikes from inside a real
 * contact callback, where the body is swapped while the physics step is under way.
 */
#include "EntityFixture.h"
#include "game/Brick.h"
#include "support/LogCapture.h"

#include <algorithm>

using namespace engine;

namespace {

// The tests compare the result by address with a brick's current frame.
SpriteFrame* frameNamed(const char* name) {
    return SpriteFrameCache::instance().getSpriteFrameByName(name);
}

// Compares whole lines, so a line that merely contains the text does not count.
bool logged(const LogCapture& log, const std::string& line) {
    return std::find(log.lines.begin(), log.lines.end(), line) != log.lines.end();
}

class BrickTest : public EntityFixture {
  protected:
    // The brick always stands at (100, 200) with tag 1009, and the expected positions below build
    // on that. No frame is run here; a test that needs the body in the world runs one first.
    Brick* addBrick(const char* type, int coins = 0, const char* gift = "") {
        Brick* brick = Brick::create("boxCoin.png", type, gift, 100, 200, 1009, coins);
        map->addChild(brick, 10, 1009);
        return brick;
    }
};

} // namespace

TEST_F(BrickTest, IsAStaticBoxOverItsPictureWithTheGivenTag) {
    Brick* brick = addBrick("CanBreak");
    runFrames(1);
    auto* body = brick->getPhysicsBody();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->isDynamic());
    EXPECT_EQ(body->getContactTestBitmask(), CONTACT_BRICK);
    EXPECT_EQ(body->getTag(), 1009);
    // With a 48 by 48 picture the centre is 100 + 24 = 124 across and 200 + 48 + 24 = 272 up.
    EXPECT_EQ(body->getPosition(), Vec2(124, 272)); // picture 48x48 one height above (100, 200)
    EXPECT_EQ(map->getChildByTag(1009), brick);
}

TEST_F(BrickTest, TypeStringsGiveTheirCodesAndAnythingElseAutoBreak) {
    // The match is exact: another case, a trailing space or an empty string all give AutoBreak.
    const std::pair<const char*, int> cases[] = {
        {"CanBreak", CanBreak}, {"NotBreak", NotBreak},   {"CoinBreak", CoinBreak},
        {"AutoFall", AutoFall}, {"GiftBrick", GiftBrick}, {"coinbreak", AutoBreak},
        {"", AutoBreak},        {"CanBreak ", AutoBreak},
    };
    for (const auto& [name, code] : cases)
        EXPECT_EQ(Brick::create("brick.png", name, "", 0, 0, 1, 0)->getType(), code) << name;
}

TEST_F(BrickTest, CoinBrickPaysEachCoinBumpsBeforeTheLastAndTurnsToRock) {
    Brick* brick = addBrick("CoinBreak", 3);
    size_t childrenBefore = map->getChildrenCount();
    for (int strike = 1; strike <= 3; ++strike) {
        EXPECT_EQ(brick->checkContact(map), 1) << strike;
        // The last strike still sends up a coin, but the brick turns to rock instead of bumping,
        // so no action runs on it.
        bool lastCoin = strike == 3;
        EXPECT_EQ(brick->getNumberOfRunningActions(), lastCoin ? 0u : 1u) << strike;
        EXPECT_EQ(map->getChildrenCount(), childrenBefore + 1) << "a flying coin";
        runSeconds(0.6f); // the bump and the coin are over
        // Back to the old count, so the coin has removed itself from the map.
        EXPECT_EQ(map->getChildrenCount(), childrenBefore);
        EXPECT_EQ(brick->getPosition(), Vec2(100, 200));
    }
    EXPECT_EQ(brick->getSpriteFrame(), frameNamed("rock.png"));
    EXPECT_EQ(brick->getType(), NotBreak);
    // As rock the brick pays nothing more and adds no coin node.
    EXPECT_EQ(brick->checkContact(map), 0);
    EXPECT_EQ(map->getChildrenCount(), childrenBefore);
}

TEST_F(BrickTest, CoinBrickWithoutCoinsPaysOnceAndIsRockAtOnce) {
    Brick* brick = addBrick("CoinBreak", 0);
    // A coin count of zero behaves like one: the first strike pays and turns the brick to rock,
    // the second pays nothing.
    EXPECT_EQ(brick->checkContact(map), 1);
    EXPECT_EQ(brick->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(brick->getSpriteFrame(), frameNamed("rock.png"));
    EXPECT_EQ(brick->checkContact(map), 0);
}

TEST_F(BrickTest, FlyingCoinRisesFiftyAboveTheBrickAndFades) {
    Brick* brick = addBrick("CoinBreak", 2);
    brick->checkContact(map);
    Node* coin = map->getChildren().back();
    // The coin is the newest child and is drawn above the brick, whose order is 10.
    EXPECT_EQ(coin->getLocalZOrder(), 20);
    EXPECT_EQ(coin->getPosition(), Vec2(124, 320)); // centred, half a height above the top
    runSeconds(0.25f + 1.0f / 60);
    // Half of the fifty has been climbed by now: 320 + 25 = 345.
    EXPECT_NEAR(coin->getPositionY(), 345, 0.01f);
    EXPECT_LT(coin->getOpacity(), 255);
}

TEST_F(BrickTest, StrikeDuringTheBumpPaysButStartsNoSecondBump) {
    Brick* brick = addBrick("CoinBreak", 3);
    brick->checkContact(map);
    runFrames(3); // on the way up
    float raised = brick->getPositionY();
    EXPECT_GT(raised, 200);
    EXPECT_EQ(brick->checkContact(map), 1);
    // Both strikes took a coin, 3 - 2 = 1, although only the first one started a bump.
    EXPECT_EQ(brick->coinsLeft, 1);
    EXPECT_EQ(brick->getNumberOfRunningActions(), 1u);
    runSeconds(0.3f);
    EXPECT_EQ(brick->getPosition(), Vec2(100, 200)); // back where it was, not at a new base
}

TEST_F(BrickTest, AutoFallSinksFiftyPerStrike) {
    Brick* brick = addBrick("AutoFall");
    for (int strike = 0; strike < 3; ++strike) {
        EXPECT_EQ(brick->checkContact(map), 0);
        // Each fall must be over before the next strike for the three to add up: 200 - 3 * 50 = 50
        // for the node and 272 - 150 = 122 for its body.
        runSeconds(0.15f);
    }
    EXPECT_EQ(brick->getPosition(), Vec2(100, 50));
    EXPECT_EQ(brick->getPhysicsBody()->getPosition(), Vec2(124, 122)); // the body came along
}

TEST_F(BrickTest, BreakingBricksExplodeAndLeaveTheMap) {
    struct Case {
        const char* type;
        bool logsAutoBreak;
    } cases[] = {{"CanBreak", false}, {"Unknown", true}, {"", true}};
    for (const Case& c : cases) {
        Brick* brick = addBrick(c.type);
        runFrames(1);
        // The strike takes the brick off the map, so this reference keeps it alive for the checks
        // after it.
        RefPtr<Brick> kept(brick);
        LogCapture log;
        EXPECT_EQ(brick->checkContact(map), 0) << c.type;
        EXPECT_EQ(logged(log, "AUTO BREAK"), c.logsAutoBreak) << c.type;
        EXPECT_EQ(brick->getParent(), nullptr) << c.type;
        EXPECT_FALSE(inWorld(brick)) << c.type;
        // The brick is gone and one node has taken its place, the explosion at the brick's centre.
        ASSERT_EQ(map->getChildrenCount(), 1u) << c.type;
        EXPECT_EQ(map->getChildren().front()->getPosition(), Vec2(124, 272)) << "explosion";
        // Clears the explosion so that the next case counts from an empty map.
        map->removeAllChildren();
    }
}

TEST_F(BrickTest, NotBreakIgnoresStrikes) {
    Brick* brick = addBrick("NotBreak");
    EXPECT_EQ(brick->checkContact(map), 0);
    EXPECT_EQ(brick->getParent(), map);
    EXPECT_EQ(map->getChildrenCount(), 1u);
}

TEST_F(BrickTest, GiftBrickTurnsIntoARisingSkillPickup) {
    struct Case {
        const char* gift;
        TypeOfSkill giftSkill;
        const char* frame;
        const char* logLine;
        Size picture;
    } cases[] = {
        {"magnet", SKILL_MAGNET, "skillMagnet.png", "MAGNET", {44, 46}},
        {"fast", SKILL_FAST, "skillFast.png", "FAST", {66, 40}},
        {"nonstop", SKILL_NONSTOP, "skillNonstop.png", "NONSTOP", {56, 48}},
        {"", SKILL_NONSTOP, "skillNonstop.png", "NONSTOP", {56, 48}},
        {"Magnet", SKILL_NONSTOP, "skillNonstop.png", "NONSTOP", {56, 48}},
    };
    for (const Case& c : cases) {
        Brick* brick = addBrick("GiftBrick", 0, c.gift);
        runFrames(1);
        // Held so that the old body can still be asked for its world after the swap, and so that
        // its address cannot be reused by the new one, which the comparison below relies on.
        RefPtr<PhysicsBody> brickBody(brick->getPhysicsBody());
        LogCapture log;
        EXPECT_EQ(brick->checkContact(map), 0) << c.gift;
        EXPECT_TRUE(logged(log, c.logLine)) << c.gift;
        EXPECT_EQ(brick->giftSkill, c.giftSkill) << c.gift;
        EXPECT_EQ(brick->getType(), GiftBrick) << c.gift;
        EXPECT_EQ(brick->getSpriteFrame(), frameNamed(c.frame)) << c.gift;
        // For the magnet's 44 by 46 picture this is 100 + 22 = 122 across and 200 + 92 = 292 up.
        EXPECT_EQ(brick->getPosition(), Vec2(100 + c.picture.width / 2, 200 + 2 * c.picture.height))
            << c.gift;
        EXPECT_EQ(brickBody->getWorld(), nullptr) << c.gift;

        auto* pickup = brick->getPhysicsBody();
        ASSERT_NE(pickup, brickBody.get()) << c.gift;
        EXPECT_TRUE(pickup->isDynamic()) << c.gift;
        EXPECT_EQ(pickup->getContactTestBitmask(), CONTACT_SKILL) << c.gift;
        EXPECT_EQ(pickup->getTag(), 1009) << c.gift;
        EXPECT_EQ(pickup->getRotationOffset(), 90) << c.gift;
        EXPECT_EQ(pickup->getPosition(), brick->getPosition()) << "centroid on the picture centre";

        float startY = brick->getPositionY();
        runFrames(1);
        EXPECT_TRUE(inWorld(brick)) << c.gift;
        // The pickup starts upwards at 200 and has lost one frame of gravity: 200 - 500 / 60 is
        // about 191.7. In that frame it climbs about 200 / 60 = 3.3.
        EXPECT_NEAR(pickup->getVelocity().y, 200 - 500.0f / 60, 0.5f) << c.gift;
        EXPECT_NEAR(brick->getPositionY(), startY + 200.0f / 60, 0.5f) << c.gift;
        EXPECT_EQ(brick->getRotation(), 0) << "the picture stays upright";
        runSeconds(1);
        EXPECT_LT(brick->getPositionY(), startY) << "gravity brings it down";
        map->removeAllChildren();
    }
}

// A box thrown up into the brick strikes it from inside the contact callback, as the ghost does.
TEST_F(BrickTest, StruckFromInsideAContactThePickupJoinsTheWorldRisingAndLandsUpright) {
    Brick* brick = addBrick("GiftBrick", 0, "fast"); // picture y 248..296
    addBox({124, 0}, {200, 20}, false);              // floor, top at 10
    // The striker's top is at 210, so it has 38 to climb before it meets the brick's lower edge at
    // 248.
    Node* striker = addBox({124, 200}, {20, 20}, true);
    striker->getPhysicsBody()->setVelocity({0, 300});
    int strikes = 0;
    onContact([&](PhysicsContact& contact) {
        // Either shape of the pair may be the brick's, so both are looked at.
        for (PhysicsShape* shape : {contact.getShapeA(), contact.getShapeB()})
            if (shape->getBody()->getContactTestBitmask() == CONTACT_BRICK) {
                ++strikes;
                brick->checkContact(map);
            }
        return true;
    });
    float startY = 0;
    for (int frame = 0; frame < 60 && strikes == 0; ++frame) {
        runFrames(1);
        // Read after the frame, so when the loop ends it holds the height from the frame of the
        // strike.
        startY = brick->getPositionY();
    }
    ASSERT_EQ(strikes, 1);
    runFrames(1);
    EXPECT_TRUE(inWorld(brick));
    EXPECT_GT(brick->getPositionY(), startY) << "rising";
    runSeconds(4);
    // The pickup's body carries CONTACT_SKILL instead of CONTACT_BRICK, so its later contacts with
    // the striker and the floor are not counted.
    EXPECT_EQ(strikes, 1) << "no longer a brick";
    EXPECT_EQ(brick->getRotation(), 0);
    EXPECT_NEAR(brick->getPhysicsBody()->getVelocity().y, 0, 1);
    EXPECT_GT(brick->getPositionY(), striker->getPositionY()) << "came to rest on the striker";
    EXPECT_LT(brick->getPositionY(), striker->getPositionY() + 30);
}
