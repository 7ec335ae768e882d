#include "game/Sign.h"

#include "engine/core/Director.h"
#include "game/Ghost.h"
#include "game/PlayScene.h"

#include <algorithm>

using namespace engine;

namespace {
constexpr float minLineWidth = 260; // a sign is narrower than a readable line
constexpr float bubbleGap = 6;      // between the sign's top and the bubble's point
constexpr float readingHeight = 64; // above the sign's top
constexpr float lingerSeconds = 1;  // after the ghost has left
constexpr int bubbleZ = 30;         // above everything else in the map
constexpr float hudBand = 90;       // the counters reach this far below the top of the screen
constexpr float screenMargin = 4;
} // namespace

Sign* Sign::create(float x, float y, std::string text) {
    auto* sign = new Sign(x, y, std::move(text));
    sign->autorelease();
    return sign;
}

Sign::Sign(float x, float y, std::string text_) : text(std::move(text_)) {
    Sprite::init();
    setSpriteFrame("sign.png");
    // Stands one picture height above its position, as tile objects do.
    setAnchorPoint({0, -1});
    setPosition(x, y);
    bubble = SignBubble::create(text, std::max(getContentSize().width, minLineWidth));
    scheduleUpdate();
}

Rect Sign::readingArea() const {
    Rect sign = getBoundingBox();
    float width = std::max(sign.size.width, bubble->getContentSize().width);
    return Rect(sign.getMidX() - width / 2, sign.getMinY(), width,
                sign.size.height + readingHeight);
}

void Sign::update(float dt) {
    Node* map = getParent();
    if (!map) return;
    if (!bubble->getParent()) map->addChild(bubble.get(), bubbleZ);
    bool reading = ghost && ghost->getParent() == map && ghost->isVisible() &&
                   readingArea().intersectsRect(ghost->getBoundingBox());
    secondsAway = reading ? 0 : secondsAway + dt;
    if (reading)
        bubble->fadeIn();
    else if (secondsAway >= lingerSeconds)
        bubble->fadeOut();
    if (bubble->isShown() || bubble->getOpacity() > 0) placeBubble();
}

// Above the sign, moved as little as needed to stay on the screen and below the HUD.
void Sign::placeBubble() {
    Node* map = getParent();
    Rect sign = getBoundingBox();
    Size size = bubble->getContentSize(), screen = Director::instance().getVisibleSize();
    Vec2 at = map->convertToWorldSpace({sign.getMidX(), sign.getMaxY() + bubbleGap});
    at.x = std::clamp(
        at.x, screenMargin + size.width / 2,
        std::max(screenMargin + size.width / 2, screen.width - screenMargin - size.width / 2));
    at.y = std::min(at.y, screen.height - hudBand - size.height);
    bubble->setPosition(map->convertToNodeSpace(at));
}
