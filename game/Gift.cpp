#include "game/Gift.h"

#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Log.h"
#include "game/FrameName.h"
#include "game/LoopedAnimation.h"

using namespace engine;

Gift* Gift::create(float x, float y, TypeOfGift type) {
    auto* gift = new Gift(x, y, type);
    gift->autorelease();
    return gift;
}

Gift::Gift(float x, float y, TypeOfGift type_) : type(type_) {
    Sprite::init();
    switch (type) {
    case GIFT_COIN:
        runAnimationForever(this, "anim_coin");
        break;
    case GIFT_KEY:
        setSpriteFrame("key.png");
        runAction(RepeatForever::create(
            Sequence::create(RotateTo::create(1.0f, 30), RotateTo::create(1.0f, -30))));
        break;
    case GIFT_CHEST:
        setSpriteFrame("chestLock.png");
        break;
    default:
        break;
    }
    if (type != GIFT_COIN) setAnchorPoint({0, -1});
    setPosition(x, y);
}

void Gift::initBoard(const char* name) {
    if (!name) name = "";
    if (type == GIFT_CHECKPOINT) {
        boardName = name;
        setSpriteFrame(frameName("%s1.png", boardName));
    } else {
        setSpriteFrame(name);
    }
}

void Gift::checkBoard() {
    if (type == GIFT_CHEST) {
        collectTicks = 0;
        setSpriteFrame("checkGold.png");
        type = GIFT_CHEST_OPEN;
    } else if (type == GIFT_CHECKPOINT) {
        log("%s", boardName.c_str());
        setSpriteFrame(frameName("%s2.png", boardName));
        type = GIFT_CHECKPOINT_DONE;
    }
}
