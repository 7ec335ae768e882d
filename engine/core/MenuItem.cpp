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
    auto callback = callback_;
    callback(this);
}

bool MenuItem::containsWorldPoint(const Vec2& worldPoint) const {
    Vec2 local = convertToNodeSpace(worldPoint);
    return Rect({}, getContentSize()).containsPoint(local);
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
    if (normal_) normal_->setVisible(!pressed || !hasPressed);
    if (pressed_) pressed_->setVisible(pressed);
}

} // namespace engine
