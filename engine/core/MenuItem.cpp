/*
 * Gives a button its press handler, hit test and focus look, and lets the sprite variant swap two
 * pictures as it is pressed. Both pictures are children laid from the item's origin, and each
 * change of picture or selection ends in showPressed, which decides the one to show. The normal
 * picture also sets the content size, on which the hit test, the centre and the focus mark's place
 * depend.
 */
#include "engine/core/MenuItem.h"

namespace engine {

bool MenuItem::init() {
    setAnchorPoint({0.5f, 0.5f});
    // Fading or tinting a button fades or tints its pictures and labels.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<Ref> self(this); // the handler may remove the item
    // A copy, since the handler may call setCallback and would otherwise destroy the function
    // while it runs.
    auto callback = callback_;
    callback(this);
}

bool MenuItem::containsWorldPoint(const Vec2& worldPoint) const {
    // Testing in the item's own space lets a rotated or scaled button be hit by its true outline.
    Vec2 local = convertToNodeSpace(worldPoint);
    return Rect({}, getContentSize()).containsPoint(local);
}

Vec2 MenuItem::worldCentre() const {
    Size size = getContentSize();
    return convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

void MenuItem::setFocused(bool focused) {
    constexpr float focusScale = 1.1f;
    // Without this guard a second focus would save the enlarged scale as the resting one, and 1.1
    // would grow to 1.21.
    if (focused == focused_) return;
    focused_ = focused;
    if (focused) restScale_ = getScale();
    setScale(focused ? restScale_ * focusScale : restScale_);
    if (focusMark_) focusMark_->setVisible(focused);
}

void MenuItem::setFocusMark(Node* mark) {
    if (focusMark_) removeChild(focusMark_.get());
    focusMark_ = mark;
    if (!mark) return;
    Size size = getContentSize();
    mark->setPosition(size.width / 2, size.height / 2);
    mark->setVisible(focused_);
    // Z-order -1 puts the mark behind the item's own drawing and its pictures at 0.
    addChild(mark, -1);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* pressed, Callback callback) {
    return createAutoreleased<MenuItemSprite>(normal, pressed, std::move(callback));
}

bool MenuItemSprite::init(Node* normal, Node* pressed, Callback callback) {
    MenuItem::init();
    setCallback(std::move(callback));
    setNormalImage(normal);
    setSelectedImage(pressed);
    return normal != nullptr;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    if (slot) removeChild(slot);
    slot = image;
    if (image) {
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        addChild(image);
    }
    // The new picture must take on the current pressed state, as it may arrive during a touch.
    showPressed(isSelected());
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image);
    if (image) setContentSize(image->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(pressed_, image);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    showPressed(true);
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    showPressed(false);
}

void MenuItemSprite::showPressed(bool pressed) {
    bool hasPressed = pressed_ != nullptr;
    // Without a pressed picture the normal one stays visible, so the button does not vanish under
    // a touch.
    if (normal_) normal_->setVisible(!pressed || !hasPressed);
    if (pressed_) pressed_->setVisible(pressed);
}

} // namespace engine
