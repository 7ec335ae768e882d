/*
 * Builds buttons with a focus glow and runs the slide and fade of panels. A button is created
 * first and then given its glow, because the glow is chosen by the item's content size.
 */
#include "game/Widgets.h"

#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Sprite.h"

using namespace engine;

MenuItemSprite* menuButton(const char* normal, const char* pressed, MenuItem::Callback callback,
                           float x, float y) {
    auto* item =
        MenuItemSprite::create(Sprite::createWithSpriteFrameName(normal),
                               Sprite::createWithSpriteFrameName(pressed), std::move(callback));
    item->setPosition(x, y);
    addFocusGlow(item);
    return item;
}

void addFocusGlow(MenuItem* button, bool mirrored) {
    struct Glow {
        const char* frame;
        Size picture;
    };
    // Both numbers must match exactly; a picture that is neither square nor listed here gets no
    // glow.
    constexpr Glow shaped[] = {
        {"focusLevel.png", {63, 72}}, {"focusWide.png", {220, 68}}, {"focusArrow.png", {38, 58}}};
    constexpr float roundSize = 64;
    Size size = button->getContentSize();
    const char* frame = nullptr;
    float scale = 1;
    if (size.width == size.height) {
        frame = "focusRound.png";
        // The round glow is stretched to the button: a 96-unit square gets 96 / 64 = 1.5.
        scale = size.width / roundSize;
    }
    for (const Glow& glow : shaped)
        if (glow.picture == size) frame = glow.frame;
    if (!frame) return;
    Sprite* mark = Sprite::createWithSpriteFrameName(frame);
    mark->setScale(scale);
    mark->setFlippedX(mirrored);
    button->setFocusMark(mark);
}

void slidePanel(Node* panel, float seconds, const Vec2& to, uint8_t opacity,
                std::function<void()> then) {
    // Move and fade run side by side for the same time, and the callback follows once both are
    // done.
    panel->runAction(Sequence::create(
        Spawn::create(MoveTo::create(seconds, to), FadeTo::create(seconds, opacity)),
        CallFunc::create(std::move(then))));
}
