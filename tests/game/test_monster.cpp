/*
 * Drives single monsters on a bare map node and checks their patrol, physics body and death. A
 * monster made by addMonster starts at its far end and moves only as runFrames or runSeconds step
 * the simulation, in frames of 1/60 s. Its type and death() then decide whether it refuses to die,
 * turns into a shell or loses its body and drops out. Timings allow for one extra frame wherever
 * an action starts, since that frame shows the start position.
 */
#include "EntityFixture.h"
#include "game/Kinds.h"
#include "game/Monster.h"

using namespace engine;

namespace {

SpriteFrame* frameNamed(const std::string& name) {
    return SpriteFrameCache::instance().getSpriteFrameByName(name);
}

class MonsterTest : public EntityFixture {
  protected:
    void SetUp() override {
        EntityFixture::SetUp();
        addFrame("box1.png", {40, 30}); // no monster picture of the sheets is 40 wide
    }
    // The defaults place the monster from (100, 200) on a map 640 high. Each one gets tag 1010, so
    // a test that needs several clears the map between them.
    Monster* addMonster(const char* name, bool horizontal, float from, float to, float x = 100,
                        float y = 200, int mapHeight = 640) {
        Monster* monster = Monster::create(x, y, name, horizontal, from, to, 1010, mapHeight);
        map->addChild(monster, 20);
        return monster;
    }
};

} // namespace

// The picture is 40 wide, so ends 100 and 300 become centres 120 and 320. The 200 units between
// them at 50 a second make a leg of 4 s.
TEST_F(MonsterTest, HorizontalPatrolBetweenTheEndsInFourSecondLegsStartingAtTheFarEnd) {
    Monster* monster = addMonster("box", true, 100, 300);
    EXPECT_EQ(monster->getPosition(), Vec2(320, 230)); // bottom centre, one height up
    EXPECT_EQ(monster->centre, Vec2(220, 230));
    EXPECT_FALSE(monster->isFlippedX()) << "walks left first";
    runFrames(1); // an action's first frame shows its start
    runSeconds(2);
    EXPECT_NEAR(monster->getPositionX(), 220, 0.01f);
    runSeconds(2);
    EXPECT_NEAR(monster->getPositionX(), 120, 0.01f);
    runFrames(1);
    EXPECT_TRUE(monster->isFlippedX()) << "turned to walk right";
    // The frame that turned the monster already counts towards this leg, hence one frame less than
    // 4 s.
    runSeconds(4 - 1.0f / 60);
    EXPECT_NEAR(monster->getPositionX(), 320, 0.01f);
    runFrames(1);
    EXPECT_FALSE(monster->isFlippedX());
    EXPECT_EQ(monster->getPositionY(), 230);
}

TEST_F(MonsterTest, LegTimeTruncatesTheDistanceBeforeScaling) {
    Monster* monster = addMonster("box", true, 100.7f, 300.2f);
    runFrames(1 + 119);
    // 199.5 units in 3.98 s (not 3.99 s): 99.41 units after 119 frames
    EXPECT_NEAR(monster->getPositionX(), 320.2f - 199.5f * (119.0f / 60) / 3.98f, 0.02f);
}

TEST_F(MonsterTest, VerticalPatrolCountsItsEndsFromTheMapTop) {
    // Heights are taken from 640: end 100 becomes 540 and end 200 becomes 440, the start.
    Monster* monster = addMonster("box", false, 100, 200);
    EXPECT_EQ(monster->getPosition(), Vec2(120, 440));
    runFrames(1);
    runSeconds(2);
    EXPECT_NEAR(monster->getPositionY(), 540, 0.01f);
    runSeconds(2);
    EXPECT_NEAR(monster->getPositionY(), 440, 0.01f);
    EXPECT_EQ(monster->getPositionX(), 120);
    EXPECT_FALSE(monster->isFlippedX());
}

TEST_F(MonsterTest, BodyIsAStaticBoxOverThePictureCarryingTheTag) {
    // Equal ends keep the bat in place, so the body's position can be checked exactly: 100 + 29
    // across, and 200 + 40 + 20 up.
    Monster* monster = addMonster("bat", true, 100, 100);
    runFrames(1);
    auto* body = monster->getPhysicsBody();
    EXPECT_EQ(monster->getTag(), 1010);
    EXPECT_EQ(body->getTag(), 1010);
    EXPECT_EQ(body->getContactTestBitmask(), CONTACT_MONSTER);
    EXPECT_FALSE(body->isDynamic());
    EXPECT_EQ(body->getPosition(), Vec2(129, 260)); // 58x40 picture from (100, 200)
    runSeconds(0.25f);
    EXPECT_EQ(monster->getSpriteFrame(), frameNamed("bat2.png")) << "the animation runs";
}

// Type 1 refuses every death, type 2 refuses the first and becomes type 0, and type 0 dies at
// once. Names are matched by case, so "Snail" is an ordinary monster.
TEST_F(MonsterTest, DeathDependsOnTheKind) {
    struct Case {
        const char* name;
        int type;
        bool diesFirst;
        bool diesSecond;
    } cases[] = {{"poker", 1, false, false},
                 {"barnacle", 1, false, false},
                 {"snail", 2, false, true},
                 {"bat", 0, true, true},
                 {"Snail", 0, true, true}};
    for (const Case& c : cases) {
        Monster* monster = addMonster(c.name, true, 100, 300);
        EXPECT_EQ(monster->type, c.type) << c.name;
        EXPECT_EQ(monster->death(), c.diesFirst) << c.name;
        if (!c.diesFirst) {
            EXPECT_EQ(monster->death(), c.diesSecond) << c.name;
        }
        map->removeAllChildren();
    }
}

TEST_F(MonsterTest, SnailBecomesAStillSolidShell) {
    Monster* snail = addMonster("snail", true, 100, 300);
    runSeconds(1);
    Vec2 stopped = snail->getPosition();
    EXPECT_FALSE(snail->death());
    EXPECT_EQ(snail->type, 0);
    EXPECT_EQ(snail->getSpriteFrame(), frameNamed("snailShell.png"));
    runSeconds(1);
    EXPECT_EQ(snail->getPosition(), stopped);
    EXPECT_TRUE(inWorld(snail));
}

TEST_F(MonsterTest, KilledMonsterLosesItsBodyAndFallsOutOfTheMap) {
    Monster* bat = addMonster("bat", true, 100, 300);
    runSeconds(1);
    // Keeps the bat alive after the map drops it, so that its parent can still be read at the end.
    RefPtr<Monster> kept(bat);
    Vec2 stopped = bat->getPosition();
    EXPECT_TRUE(bat->death());
    EXPECT_FALSE(inWorld(bat));
    EXPECT_EQ(bat->getSpriteFrame(), frameNamed("batDeath.png"));
    runSeconds(0.5f + 1.0f / 60);
    EXPECT_NEAR(bat->getPositionY(), stopped.y - 200, 0.5f);
    EXPECT_EQ(bat->getPositionX(), stopped.x);
    runSeconds(0.55f);
    EXPECT_EQ(bat->getParent(), nullptr);
}

TEST_F(MonsterTest, MonsterKilledInAContactNoLongerHoldsWhatFalls) {
    Monster* bat = addMonster("bat", true, 100, 100);
    // The box's lower edge starts at 310, above the bat's body, which spans 240 to 280.
    Node* box = addBox({129, 320}, {20, 20}, true);
    int contacts = 0;
    onContact([&](PhysicsContact&) {
        ++contacts;
        bat->death();
        return true;
    });
    runSeconds(1.5f);
    EXPECT_EQ(contacts, 1);
    EXPECT_LT(box->getPositionY(), 200) << "fell through where the monster stood";
}
