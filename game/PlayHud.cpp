/*
 * Makes the sprites, labels, layers and buttons of the play display and hands them back for the
 * caller to add to its scene. Nothing is remembered between calls: positions come from the screen
 * size passed in, mostly measured from the top edge or the middle. A chest's place and its icon
 * share one position function, so the icon lands exactly on its slot.
 */
#include "game/PlayHud.h"

#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"

#include <algorithm>
#include <string>

using namespace engine;

namespace playhud {

namespace {
Vec2 chestAt(int n, const Size& screen) {
    // Chests stand 40 apart: n = 2 gives x 410, and on a screen 640 high y is 614.
    return {330 + 40 * float(n), screen.height - 26};
}
} // namespace

Sprite* counter(const char* frame, float x, Vec2 labelAt, const Size& screen, Label*& label) {
    Sprite* picture = Sprite::createWithSpriteFrameName(frame);
    // Anchored at its top left corner, so x is the left edge and the top sits 10 below the
    // screen's.
    picture->setAnchorPoint({0, 1});
    picture->setPosition(x, screen.height - 10);
    // The label becomes a child of the picture, so the caller's pointer should not be used after
    // the picture is gone.
    label = Label::createWithBMFont("res/fonts/fontScore.fnt", "0");
    label->setAnchorPoint({0, 0.5f});
    label->setPosition(labelAt);
    picture->addChild(label);
    return picture;
}

Sprite* chestPlace(int n, const Size& screen) {
    Sprite* place = Sprite::createWithSpriteFrameName("chestSlot.png");
    place->setPosition(chestAt(n, screen));
    return place;
}

Sprite* chestIcon(int n, const Size& screen) {
    Sprite* icon = Sprite::createWithSpriteFrameName("checkGold.png");
    icon->setPosition(chestAt(n, screen));
    // The black copy shows as a rim around the fainter one, which is drawn at nine tenths of its
    // size.
    icon->setColor(Color3B::BLACK);
    Sprite* inner = Sprite::createWithSpriteFrameName("checkGold.png");
    inner->setScale(0.9f);
    Size size = icon->getContentSize();
    inner->setPosition(size.width / 2, size.height / 2);
    inner->setOpacity(100);
    icon->addChild(inner);
    // The scale runs from 1 to 0.5, and the inner picture, as a child, follows it.
    icon->runAction(Spawn::create(FadeIn::create(1.5f), ScaleTo::create(1.5f, 0.5f)));
    return icon;
}

Label* chestWarning(const Size& screen) {
    float x = screen.width / 2, y = screen.height / 2;
    Label* toast =
        Label::createWithBMFont("res/fonts/fontScore.fnt", "YOU MUST FIND ENOUGH 3 GOLDEN CHEST");
    toast->setPosition(x, y - 100);
    // The warning is long: on narrow screens it shrinks to fit.
    toast->setScale(std::min(1.0f, (screen.width - 20) / toast->getContentSize().width));
    // One second up to the middle, two at rest and one further up make four in all. The label then
    // removes itself, so callers should not hold on to it.
    toast->runAction(Sequence::create(
        Spawn::create(MoveTo::create(1, {x, y}), FadeIn::create(1)), DelayTime::create(2),
        Spawn::create(MoveTo::create(1, {x, y + 100}), FadeOut::create(1)), RemoveSelf::create()));
    return toast;
}

LayerColor* loadingLayer(int level, const Size& screen) {
    LayerColor* loading = LayerColor::create(Color4B(255, 255, 255, 100));
    Label* title =
        Label::createWithBMFont("res/fonts/fontText.fnt", "LOADING " + std::to_string(level));
    title->setPosition(screen.width / 2, screen.height / 2);
    loading->addChild(title);
    return loading;
}

MenuItemSprite* playButton(const char* frame, MenuItem::Callback callback) {
    // Both states use the same frame and differ only in opacity, 70 against 150 out of 255.
    Sprite* normal = Sprite::createWithSpriteFrameName(frame);
    normal->setOpacity(70);
    Sprite* pressed = Sprite::createWithSpriteFrameName(frame);
    pressed->setOpacity(150);
    return MenuItemSprite::create(normal, pressed, std::move(callback));
}

} // namespace playhud
