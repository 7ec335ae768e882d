/*
 * Builds the things a level offers for collecting or touching, and shows how their state changes.
 * The constructor gives coins, keys and chests their look, while boards get their picture from
 * initBoard(). checkBoard() opens a chest or marks a checkpoint by changing type, so a second call
 * does nothing. showProgress() draws collectTicks as a bar over the gift.
 */
#include "game/Gift.h"

#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Log.h"
#include "game/FrameName.h"
#include "game/LoopedAnimation.h"

#include <algorithm>

using namespace engine;

namespace {
constexpr int dimTag = 31;
constexpr float barGap = 4;            // between the chest's top and its bar
constexpr float barInset = 3;          // of the fill inside the bar
constexpr uint8_t dimmedOpacity = 110; // of the bar of a chest the ghost has left
constexpr float dimAfter = 0.12f;      // more than two passes without the ghost
} // namespace

Gift* Gift::create(float x, float y, TypeOfGift type) {
    auto* gift = new Gift(x, y, type);
    gift->autorelease();
    return gift;
}

Gift::Gift(float x, float y, TypeOfGift type_) : type(type_) {
    // Done here because create() does no more than construct and autorelease.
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
    // This anchor lies one full height below the picture, which is therefore drawn that much
    // higher: 40 units tall at y = 100, it covers 140 to 180.
    if (type != GIFT_COIN) setAnchorPoint({0, -1});
    setPosition(x, y);
}

void Gift::initBoard(const char* name) {
    if (!name) name = "";
    if (type == GIFT_CHECKPOINT) {
        // Kept for checkBoard(): the name "flag" shows "flag1.png" now and "flag2.png" once the
        // checkpoint is reached.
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

void Gift::showProgress() {
    auto* bar = dynamic_cast<Sprite*>(getChildByName("PROGRESS"));
    if (!bar) {
        bar = Sprite::createWithSpriteFrameName("progressBack.png");
        bar->setAnchorPoint({0.5f, 0});
        bar->setPosition(getContentSize().width / 2, getContentSize().height + barGap);
        bar->setCascadeOpacityEnabled(true);
        Sprite* fill = Sprite::createWithSpriteFrameName("progressFill.png");
        // Anchored at its left edge, the fill grows to the right when its x scale changes.
        fill->setAnchorPoint({0, 0.5f});
        fill->setPosition(barInset, bar->getContentSize().height / 2);
        bar->addChild(fill, 1, 1);
        addChild(bar, 1, "PROGRESS");
        setCascadeOpacityEnabled(true); // the bar leaves with the chest
    }
    // The cast avoids integer division, which would give 0 until the end; half of passesToEmpty
    // gives 0.5, and anything beyond it stays at 1.
    bar->getChildByTag(1)->setScaleX(std::min(1.0f, float(collectTicks) / passesToEmpty));
    bar->setOpacity(255);
    // Each call restarts the wait, so the bar stays bright while calls come less than 0.12 seconds
    // apart. Without the stop, an earlier dimming would carry on under the new one.
    bar->stopActionByTag(dimTag);
    Action* dim =
        Sequence::create(DelayTime::create(dimAfter), FadeTo::create(0.3f, dimmedOpacity));
    dim->setTag(dimTag);
    bar->runAction(dim);
}
