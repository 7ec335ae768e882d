// The play scene on the fixture map: ground up to y 64, a one-way platform over x 640 to 832
// with its top at y 160, a hazard over x 880 to 960, a wall over x 1000 to 1064 up to y 364; the
// ghost starts at (116, 156).
#include "PlayFixture.h"

#include "engine/core/EventDispatcher.h"
#include "engine/core/Label.h"
#include "engine/physics/PhysicsContact.h"
#include "support/LogCapture.h"

#include <algorithm>

using namespace engine;

namespace {
// Top of the one-way platform. A standing ghost's position is 35 above its feet, so on this
// platform it rests at 195 and on the ground at 99.
constexpr float platformTop = 160;
constexpr int framesPerSkillTick = 3; // 0.05 s

// Looks at direct children only, so a node of that name deeper in the tree is not counted.
int countNamed(Node* parent, const std::string& name) {
    const auto& children = parent->getChildren();
    return int(std::count_if(children.begin(), children.end(),
                             [&](Node* n) { return n->getName() == name; }));
}

// The cast is unchecked: the node passed in must really be a Label.
std::string labelText(Node* node) {
    return static_cast<Label*>(node)->getString();
}
} // namespace

class PlayStart : public PlayFixture {};

TEST_F(PlayStart, LoadingOverlayKeepsPlayOffForOneAndAHalfSeconds) {
    Node* loading = play().getChildByName("LOADING");
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(labelText(loading->getChildren().front()), "LOADING 1");
    // Stops three frames short of the end of loading, so the overlay must still be there; the next
    // three frames bring the change-over.
    runFrames(loadingFrames - 3);
    EXPECT_FALSE(play().isPlayOn());
    EXPECT_EQ(play().tickCount, 0);
    EXPECT_NE(play().getChildByName("LOADING"), nullptr);
    runFrames(3);
    EXPECT_TRUE(play().isPlayOn());
    EXPECT_EQ(play().getChildByName("LOADING"), nullptr);
    // 9999 is what touchId holds while no finger steers.
    EXPECT_EQ(play().touchId, 9999);
}

TEST_F(PlayStart, JumpButtonAnswersOnlyWhilePlayIsOn) {
    Node* jumpButton = play().getChildByName("MENU")->getChildren().at(0);
    // Taps through the real event path. The dispatcher takes view coordinates, so the button's
    // centre goes from the button's own space to world space and then to the view.
    auto tap = [jumpButton] {
        Size size = jumpButton->getContentSize();
        Vec2 view = Director::instance().convertToUI(
            jumpButton->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
        EventDispatcher::instance().touchBegan(7, view);
        EventDispatcher::instance().touchEnded(7, view);
    };
    // Half a second in, the overlay is still up, so this tap has to be ignored.
    runFrames(30);
    tap();
    EXPECT_EQ(play().jumpCount, 0);
    EXPECT_NEAR(body().getVelocity().y, 0, 1);
    startPlay();
    tap();
    EXPECT_EQ(play().jumpCount, 1); // the button's alone: the touch does not jump again
    EXPECT_FLOAT_EQ(body().getVelocity().y, 300);
}

TEST_F(PlayStart, RestartResetsCountersAndTagsAndLeavesNothingBehind) {
    startPlay();
    PlayScene& p = play();
    // Tag count and child count after a first load are the yardstick: a reload has to arrive at
    // the same numbers.
    int tags = p.tagCounter;
    size_t children = p.getChildrenCount();
    // Each value differs from what a fresh level has, so a counter that the reload forgets shows
    // up below.
    p.coinCount = 7;
    p.keyCount = 2;
    p.tickCount = 500;
    p.lifeCount = 1;
    p.jumpCount = 2;
    p.chestCount = 1;
    p.setTouchEnabled(false); // as the dialogs do before they restart
    p.reloadGame(1);
    startPlay();

    EXPECT_EQ(p.coinCount, 0);
    EXPECT_EQ(p.keyCount, 0);
    EXPECT_EQ(p.lifeCount, 2);
    EXPECT_EQ(p.jumpCount, 0);
    EXPECT_EQ(p.chestCount, 0);
    EXPECT_EQ(p.tagCounter, tags);
    // A bound leaves room for a few ticks already played, while the 500 set above would fail it.
    EXPECT_LT(p.tickCount, 5);
    EXPECT_EQ(labelText(p.coinLabel), "0");
    EXPECT_EQ(labelText(p.keyLabel), "0");
    EXPECT_EQ(labelText(p.lifeLabel), "2");
    // Background and light are replaced, not piled up.
    EXPECT_EQ(p.getChildrenCount(), children);
    EXPECT_EQ(countNamed(&p, "LIGHT"), 1);
    EXPECT_EQ(hero().getParent(), p.tileMap);
    // The ground is found under tag 1000 again, so the new map's pieces are numbered from the same
    // start as the first map's.
    EXPECT_EQ(p.tileMap->getChildByTag(1000)->getPosition(), Vec2(960, 64));
}

TEST_F(PlayStart, CheckpointKeepsCoinsKeysAndTime) {
    startPlay();
    PlayScene& p = play();
    p.coinCount = 5;
    p.keyCount = 1;
    p.checkPoint = Vec2(300, 200);
    // Dying with a skill running is the hard case: its timer and doubled speed must not reach the
    // next life.
    hero().playSkill(SKILL_FAST);
    hero().death();
    // Two and a half seconds let the death play out. The tick count is read only after that, so it
    // can be compared exactly.
    runFrames(150);
    EXPECT_FALSE(p.isPlayOn());
    int time = p.tickCount;
    p.lifeCount = 1;
    p.reloadCheckPoint();

    // No frame runs between the reload and these checks: unlike a restart, a checkpoint puts play
    // on at once, and the ghost has had no time to fall from (300, 200).
    EXPECT_TRUE(p.isPlayOn());
    EXPECT_EQ(p.coinCount, 5);
    EXPECT_EQ(p.keyCount, 1);
    EXPECT_EQ(p.tickCount, time);
    EXPECT_EQ(labelText(p.lifeLabel), "1");
    EXPECT_EQ(hero().getPosition(), Vec2(300, 200));
    EXPECT_TRUE(hero().hasBody());
    EXPECT_TRUE(hero().isVisible());
    // The skill of the last life is gone; a new pickup starts it afresh.
    EXPECT_EQ(hero().speedMultiplier, 1);
    // A timer left scheduled would make the next pickup look like a prolongation instead of a
    // fresh start.
    EXPECT_FALSE(hero().isScheduled(&Ghost::runFast));
    hero().playSkill(SKILL_FAST);
    EXPECT_EQ(hero().speedMultiplier, 2);
}

TEST_F(PlayStart, StarsComeFromTimeFirstThenCoins) {
    // The time limit is exclusive. At 15359 ticks three stars come without a coin; at 15360 the
    // coins decide, 70 of 70 giving two stars and 69 giving one.
    struct Case {
        int ticks, coins, stars;
    } cases[] = {{15359, 0, 3}, {15360, 70, 2}, {15360, 69, 1}}; // 256 s of 60 frames
    PlayScene& p = play();
    // Size and target are set by hand so that the expected stars do not depend on the fixture map.
    p.mapWidth = 3200;
    p.mapHeight = 640;
    p.coinTarget = 70;
    for (const Case& c : cases) {
        p.tickCount = c.ticks;
        p.coinCount = c.coins;
        EXPECT_EQ(p.starsForAttempt(), c.stars) << c.ticks << " ticks, " << c.coins << " coins";
    }
}

TEST_F(PlayStart, TerrainRectangleHangsItsBodyBelowTheTopEdge) {
    Node* platform = play().tileMap->getChildByTag(1001);
    ASSERT_NE(platform, nullptr);
    // The node sits in the middle of the top edge: x is (640 + 832) / 2 = 736. The body's centre
    // is 6 lower, at 154.
    EXPECT_EQ(platform->getPosition(), Vec2(736, platformTop));
    auto* body = platform->getPhysicsBody();
    EXPECT_EQ(body->getPosition(), Vec2(736, 154));
    EXPECT_EQ(body->getContactTestBitmask(), CONTACT_CROSS);
    EXPECT_EQ(body->getTag(), 1001);
    EXPECT_FALSE(body->isDynamic());
}

// Starts each test with play on and the ghost at rest, so that jumps are counted from zero.
class Controls : public PlayFixture {
  protected:
    void SetUp() override {
        PlayFixture::SetUp();
        startPlay();
        runUntilStanding();
    }
    // Clears the speed left from earlier moves, then lets the ghost settle. It ends up where it
    // comes to rest, which may be lower than the point given.
    void putGhost(Vec2 at) {
        hero().setPosition(at);
        body().setVelocity({});
        runUntilStanding();
    }
    // Calls the handler directly, so no finger is involved that could also steer.
    void jump() { play().callJump(nullptr); }
};

TEST_F(Controls, OneWayPlatformLetsTheGhostUpAndHoldsItFromAbove) {
    // On the ground, right under the platform.
    putGhost({700, 99});
    jump();
    runFrames(35); // the apex, the feet still below the top
    EXPECT_LT(hero().getPositionY(), platformTop + 35);
    runUntilStanding(); // falls back through
    // Below 100 means standing on the ground at 99, so the platform held the ghost neither going
    // up nor coming down.
    EXPECT_LT(hero().getPositionY(), 100);

    jump();
    runFrames(30);
    // The second jump, made high in the first one, gives the height needed to get the feet above
    // 160.
    jump();
    runFrames(90);
    EXPECT_NEAR(hero().getPositionY(), platformTop + 35, 1);
    EXPECT_EQ(play().jumpCount, 0);
}

// Calls the contact handler directly to pin its threshold. What counts is the ghost's position,
// not its feet: at 160 the platform collides and resets the jumps, at 159.99 it lets the ghost
// pass and the count stays 2.
TEST_F(Controls, PlatformContactAtTheGhostsLevelLandsAndBelowPasses) {
    PhysicsShape* platform = play().tileMap->getChildByTag(1001)->getPhysicsBody()->getShape();
    PhysicsShape* self = body().getShape();
    for (float y : {platformTop, platformTop - 0.01f}) {
        hero().setPositionY(y);
        play().jumpCount = 2;
        PhysicsContact contact(self, platform);
        bool collides = play().onContactBegin(contact);
        EXPECT_EQ(collides, y >= platformTop) << y;
        EXPECT_EQ(play().jumpCount, y >= platformTop ? 0 : 2) << y;
    }
}

TEST_F(Controls, WallTouchedInTheAirRestoresBothJumps) {
    // The ghost is 25 wide to each side, so its left side starts at 1105, 41 from the wall. At 3
    // units a frame it gets there in about 14 of the 30 frames.
    putGhost({1130, 99});
    jump();
    runFrames(5);
    jump();
    EXPECT_EQ(play().jumpCount, 2);
    touchBegan(1, {100, 100}); // left, into the wall's right side
    runFrames(30);
    // On the ground the position would be 99, so the jumps checked next cannot have come back
    // through a landing.
    EXPECT_GT(hero().getPositionY(), 120); // still in the air, against the wall
    EXPECT_EQ(play().jumpCount, 0);
}

TEST_F(Controls, ThirdJumpIsRefused) {
    jump();
    runFrames(10);
    jump();
    runFrames(10);
    // No frame runs between this reading and the check, so gravity cannot change the speed; an
    // accepted jump would have set it to 300.
    float vy = body().getVelocity().y;
    jump();
    EXPECT_EQ(play().jumpCount, 2);
    EXPECT_FLOAT_EQ(body().getVelocity().y, vy);
}

TEST_F(Controls, WalkArrowsAndJumpButtonHideWhileKeysPlayAndShowOnTheFirstTouch) {
    Node* menu = play().getChildByName("MENU");
    Node* jumpButton = menu->getChildren().at(0);
    Node* pauseButton = menu->getChildren().at(1);
    std::vector<Node*> arrows;
    // The arrows are picked out as the sprites turned by 90 degrees either way. The check for
    // exactly two guards the indexing below.
    for (Node* child : play().getChildren())
        if (dynamic_cast<Sprite*>(child) && std::abs(child->getRotation()) == 90)
            arrows.push_back(child);
    ASSERT_EQ(arrows.size(), 2u);
    auto touchControlsShown = [&] {
        return jumpButton->isVisible() && arrows[0]->isVisible() && arrows[1]->isVisible();
    };
    auto& input = EventDispatcher::instance();
    auto view = [](Vec2 p) { return Director::instance().convertToUI(p); };
    EXPECT_TRUE(touchControlsShown()); // nothing pressed yet

    input.keyPressed(KeyCode::RIGHT_ARROW);
    input.keyReleased(KeyCode::RIGHT_ARROW);
    // The controls stay hidden after the key is released; only a touch brings them back.
    EXPECT_FALSE(touchControlsShown());
    EXPECT_TRUE(pauseButton->isVisible());
    input.touchBegan(1, view({300, 100}));
    input.touchEnded(1, view({300, 100}));
    EXPECT_TRUE(touchControlsShown());
    input.controllerAxisMoved(ControllerAxis::LEFT_X, 0.3f); // a resting stick's drift
    EXPECT_TRUE(touchControlsShown());
    input.controllerAxisMoved(ControllerAxis::LEFT_X, -0.8f);
    EXPECT_FALSE(touchControlsShown());
}

TEST_F(Controls, TwoFingersOnTheRightHalfJumpTwice) {
    // Both fingers arrive in one event and each counts as a jump. The speed is 300 and not 600
    // because a jump sets the speed instead of adding to it, and fingers on this side do not
    // steer.
    play().onTouchesBegan(touchesAt({{2, {500, 100}}, {3, {600, 100}}}));
    EXPECT_EQ(play().jumpCount, 2);
    EXPECT_FLOAT_EQ(body().getVelocity().y, 300);
    EXPECT_EQ(play().moveStep, 0);
}

TEST_F(Controls, SteeringZonesAndHandingSteeringToASecondFinger) {
    // The border between left and right lies between x 100 and 125. The picture is flipped when
    // the ghost walks right.
    struct Zone {
        float x;
        int step;
    } zones[] = {{100, -3}, {125, 3}, {300, 3}};
    for (const Zone& z : zones) {
        touchBegan(1, {z.x, 100});
        EXPECT_EQ(play().moveStep, z.step) << z.x;
        EXPECT_EQ(hero().isFlippedX(), z.step > 0) << z.x;
        touchEnded(1, {z.x, 100});
    }
    touchBegan(1, {100, 100});
    // The latest finger takes over the steering, so lifting the first one must not stop the ghost.
    touchBegan(2, {200, 100});
    EXPECT_EQ(play().touchId, 2);
    touchEnded(1, {100, 100});
    EXPECT_EQ(play().moveStep, 3);
    // Sliding across the border turns the ghost round without a new touch.
    touchMoved(2, {100, 100});
    EXPECT_EQ(play().moveStep, -3);
    touchEnded(2, {100, 100});
    EXPECT_EQ(play().moveStep, 0);
    EXPECT_EQ(play().touchId, 9999);
}

TEST_F(Controls, CancelledSteeringTouchStopsTheGhost) {
    touchBegan(1, {300, 100});
    // A cancelled touch gets no end event, so it has to free the steering itself or the ghost
    // would walk on.
    play().onTouchesCancelled(touchesAt({{1, {300, 100}}}));
    EXPECT_EQ(play().moveStep, 0);
    EXPECT_EQ(play().touchId, 9999);
}

TEST_F(Controls, WalkingOffALedgeKeepsBothJumps) {
    putGhost({800, platformTop + 40});
    ASSERT_NEAR(hero().getPositionY(), platformTop + 35, 2);
    touchBegan(1, {300, 100});
    // 35 frames at 3 units take the ghost from x 800 to about 905, so its left side at 880 is well
    // past the end.
    runFrames(35); // off the platform, whose right end is at 832
    ASSERT_LT(hero().getPositionY(), platformTop + 30);
    // Only jumps are counted; losing the ground costs none, so two are still allowed in the air.
    EXPECT_EQ(play().jumpCount, 0);
    jump();
    jump();
    EXPECT_EQ(play().jumpCount, 2);
}

TEST_F(Controls, WalkingMovesThreeUnitsAFrameAndSixWhenFast) {
    touchBegan(1, {300, 100});
    float x = hero().getPositionX();
    runFrames(10);
    // Ten frames at 3 units make 30; the skill's multiplier of 2 makes it 60.
    EXPECT_NEAR(hero().getPositionX() - x, 30, 0.5f);
    hero().playSkill(SKILL_FAST);
    x = hero().getPositionX();
    runFrames(10);
    EXPECT_NEAR(hero().getPositionX() - x, 60, 0.5f);
}

TEST_F(Controls, SmokeCountContinuesAcrossStops) {
    touchBegan(1, {300, 100});
    runFrames(20);
    touchEnded(1, {300, 100});
    runFrames(5);
    // Only walking frames count: 20, then none for the 5 idle ones, then 10 more make 30.
    EXPECT_EQ(play().smokeTick, 20);
    touchBegan(1, {300, 100});
    runFrames(10);
    EXPECT_EQ(play().smokeTick, 30);
}

class Skills : public Controls {};

// The first 100 ticks are wiped out by the second pickup. 200 ticks after it the skill still
// holds, and 2 more pass the limit of 201. A second timer would count twice as fast and end it
// early.
TEST_F(Skills, SkillLastsTwoHundredAndOneTicksFromItsLatestPickup) {
    hero().playSkill(SKILL_FAST);
    runFrames(100 * framesPerSkillTick);
    hero().playSkill(SKILL_FAST); // prolongs, no second timer
    EXPECT_EQ(hero().fastTick, 0);
    runFrames(200 * framesPerSkillTick);
    EXPECT_EQ(hero().speedMultiplier, 2);
    runFrames(2 * framesPerSkillTick);
    EXPECT_EQ(hero().speedMultiplier, 1);
    EXPECT_EQ(hero().fastTick, 0);
    hero().playSkill(SKILL_FAST);
    EXPECT_EQ(hero().speedMultiplier, 2);
}

TEST_F(Skills, FastAndMagnetLeaveColouredAfterImagesThatFade) {
    hero().playSkill(SKILL_FAST);
    hero().playSkill(SKILL_MAGNET);
    // Thirty frames are 10 ticks. An image lives 0.2 s, or 4 ticks, so about 4 × 2 = 8 exist at
    // once; the bounds allow one tick's worth either way.
    runFrames(30);
    std::vector<Color3B> colours;
    for (Node* child : play().tileMap->getChildren())
        if (child->getName() == "GHOST") colours.push_back(child->getColor());
    // 0.2 s of images, two a tick.
    EXPECT_GE(colours.size(), 6u);
    EXPECT_LE(colours.size(), 10u);
    EXPECT_NE(std::find(colours.begin(), colours.end(), Color3B{255, 0, 255}), colours.end());
    EXPECT_NE(std::find(colours.begin(), colours.end(), Color3B{255, 255, 0}), colours.end());
    EXPECT_TRUE(hero().isMagnet);
}

TEST_F(Skills, NonstopGlowsAndEndsWhite) {
    hero().playSkill(SKILL_NONSTOP);
    hero().playSkill(SKILL_NONSTOP);
    runFrames(30);
    EXPECT_NE(hero().getColor(), (Color3B{255, 255, 255}));
    // With the 30 frames before, this is 212 ticks, past the skill's 201.
    runFrames(202 * framesPerSkillTick);
    EXPECT_EQ(hero().getColor(), (Color3B{255, 255, 255}));
    EXPECT_FALSE(hero().isScheduled(&Ghost::runNonstop));
    // One action left shows that the doubled pickup has not left a glow running.
    EXPECT_EQ(hero().getNumberOfRunningActions(), 1u); // only the running animation
}

TEST_F(Skills, SecondDeathRestartsTheSequenceAndTheAttemptEndsOnce) {
    LogCapture log;
    hero().death();
    runFrames(30);
    // The second death comes while the first is still playing. Had both sequences run to their
    // end, the attempt would be logged as over twice.
    hero().death();
    hero().playSkill(SKILL_FAST); // a dying ghost takes no skill
    runFrames(300);
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "GAMEOVER"), 1);
    EXPECT_FALSE(hero().isVisible());
    EXPECT_FALSE(hero().hasBody());
    EXPECT_EQ(hero().speedMultiplier, 1);
}

TEST_F(Skills, HazardKillsTheGhost) {
    // Dropped over the middle of the hazard. Play goes off as soon as the ghost starts dying, not
    // when the death has played out.
    putGhost({920, 140});
    EXPECT_TRUE(hero().isDying());
    EXPECT_FALSE(play().isPlayOn());
}
