#include "game/Sign.h"

using namespace engine;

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
}
