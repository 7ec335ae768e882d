#include "game/Gift.h"
Gift* Gift::create(float x, float y, TypeOfGift type) {
    Gift* g = engine::createAutoreleased<Gift>();
    g->type = type;
    if (type == GIFT_KEY) g->setSpriteFrame("key.png");
    if (type == GIFT_CHEST) g->setSpriteFrame("chestLock.png");
    if (type == GIFT_COIN)
        g->setSpriteFrame("coin1.png");
    else
        g->setAnchorPoint({0, -1});
    g->setPosition(x, y);
    return g;
}
void Gift::initBoard(const char* name) {
    if (type == GIFT_CHECKPOINT) {
        boardName = name;
        setSpriteFrame(boardName + "1.png");
    } else
        setSpriteFrame(name);
}
void Gift::checkBoard() {
    if (type == GIFT_CHEST) {
        collectTicks = 0;
        setSpriteFrame("checkGold.png");
        type = GIFT_CHEST_OPEN;
    } else if (type == GIFT_CHECKPOINT) {
        setSpriteFrame(boardName + "2.png");
        type = GIFT_CHECKPOINT_DONE;
    }
}
