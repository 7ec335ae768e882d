/*
 * Checks how a gift looks and moves for its kind, and what checkBoard changes in it. Gifts are put
 * on the fixture's map, so running frames also drives their actions. A chest and a checkpoint each
 * turn into a second kind on the first checkBoard, which makes the next call do nothing; the other
 * kinds tested stay as they are.
 */
#include "EntityFixture.h"
#include "game/Gift.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

SpriteFrame* frameNamed(const std::string& name) {
    return SpriteFrameCache::instance().getSpriteFrameByName(name);
}

class GiftTest : public EntityFixture {
  protected:
    // The board is set before the gift joins the map; with a null board initBoard is not called at
    // all.
    Gift* addGift(TypeOfGift type, const char* board = nullptr) {
        Gift* gift = Gift::create(100, 200, type);
        if (board) gift->initBoard(board);
        map->addChild(gift, 15);
        return gift;
    }
};

} // namespace

TEST_F(GiftTest, EachKindShowsItsPictureAboveItsPositionButACoinIsCentred) {
    struct Case {
        TypeOfGift type;
        const char* board;
        // A checkpoint adds a number to its board name, so "flag" shows flag1.png, while a finish
        // takes the board as the whole picture name.
        const char* frame;
        // An anchor of -1 in y lifts the picture by its own height: one 30 high at y 200 covers
        // 230 to 260.
        Vec2 anchor;
    } cases[] = {
        {GIFT_KEY, nullptr, "key.png", {0, -1}},
        {GIFT_CHEST, nullptr, "chestLock.png", {0, -1}},
        {GIFT_CHECKPOINT, "flag", "flag1.png", {0, -1}},
        {GIFT_FINISH, "finishDoor.png", "finishDoor.png", {0, -1}},
    };
    for (const Case& c : cases) {
        Gift* gift = addGift(c.type, c.board);
        EXPECT_EQ(gift->getType(), c.type);
        EXPECT_EQ(gift->getSpriteFrame(), frameNamed(c.frame)) << c.frame;
        EXPECT_EQ(gift->getAnchorPoint(), c.anchor) << c.frame;
        EXPECT_EQ(gift->getPosition(), Vec2(100, 200));
        EXPECT_EQ(gift->collectTicks, 0);
    }
    Gift* coin = addGift(GIFT_COIN);
    EXPECT_EQ(coin->getAnchorPoint(), Vec2(0.5f, 0.5f));
    runFrames(1);
    EXPECT_EQ(coin->getSpriteFrame(), frameNamed("coin1.png"));
    // The moment must fall inside a turn: after a whole one coin1.png would be back.
    runSeconds(0.4f);
    EXPECT_NE(coin->getSpriteFrame(), frameNamed("coin1.png")) << "the coin spins";
    runSeconds(1.0f);
    EXPECT_EQ(coin->getNumberOfRunningActions(), 1u) << "for ever";
}

TEST_F(GiftTest, FinishShowsTheMapPictureAndKeepsNoBoardName) {
    Gift* finish = addGift(GIFT_FINISH, "finish.png");
    EXPECT_EQ(finish->getSpriteFrame(), frameNamed("finish.png"));
    EXPECT_TRUE(finish->boardName.empty());
    EXPECT_EQ(addGift(GIFT_CHECKPOINT, "checkpoint")->boardName, "checkpoint");
}

TEST_F(GiftTest, KeyRocksBetweenThirtyDegreesEachWay) {
    Gift* key = addGift(GIFT_KEY);
    // This frame only starts the action. Without it the samples at whole seconds would come a
    // frame short of the far ends.
    runFrames(1);
    runSeconds(1);
    EXPECT_NEAR(key->getRotation(), 30, 0.01f);
    runSeconds(1);
    EXPECT_NEAR(key->getRotation(), -30, 0.01f);
    runSeconds(1);
    EXPECT_NEAR(key->getRotation(), 30, 0.01f);
}

TEST_F(GiftTest, CheckBoardOpensAChestAndMarksACheckpointOnce) {
    Gift* chest = addGift(GIFT_CHEST);
    // Not zero, so that the reset on opening can be seen; the 7 below shows in the same way that a
    // second call resets nothing.
    chest->collectTicks = 5;
    chest->checkBoard();
    EXPECT_EQ(chest->getType(), GIFT_CHEST_OPEN);
    EXPECT_EQ(chest->collectTicks, 0);
    EXPECT_EQ(chest->getSpriteFrame(), frameNamed("checkGold.png"));
    chest->collectTicks = 7;
    chest->checkBoard();
    EXPECT_EQ(chest->getType(), GIFT_CHEST_OPEN);
    EXPECT_EQ(chest->collectTicks, 7);

    Gift* sign = addGift(GIFT_CHECKPOINT, "checkpoint");
    {
        // The block ends this capture before the next begins, so the second log can hold only what
        // the repeated call writes.
        LogCapture log;
        sign->checkBoard();
        EXPECT_EQ(log.lines, std::vector<std::string>{"checkpoint"});
    }
    EXPECT_EQ(sign->getType(), GIFT_CHECKPOINT_DONE);
    EXPECT_EQ(sign->getSpriteFrame(), frameNamed("checkpoint2.png"));
    LogCapture log;
    sign->checkBoard();
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(sign->getType(), GIFT_CHECKPOINT_DONE);
}

TEST_F(GiftTest, CheckBoardLeavesOtherKindsAlone) {
    // The casts give all three pairs one type, which a loop over a braced list needs; a bare
    // nullptr would make a different pair.
    for (auto [type, board] :
         {std::pair{GIFT_COIN, (const char*)nullptr}, std::pair{GIFT_KEY, (const char*)nullptr},
          std::pair{GIFT_FINISH, "finish.png"}}) {
        Gift* gift = addGift(type, board);
        SpriteFrame* before = gift->getSpriteFrame();
        gift->checkBoard();
        EXPECT_EQ(gift->getType(), type);
        EXPECT_EQ(gift->getSpriteFrame(), before);
    }
}
