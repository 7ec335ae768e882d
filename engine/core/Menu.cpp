/*
 * Runs a layer of items as a touch menu. A touch that begins on a visible, enabled item is
 * claimed, and tracked_ holds that item until the touch ends or is cancelled. Moves switch the
 * item's selected state as the touch leaves and returns, and a release over the item activates it.
 */
#include "engine/core/Menu.h"

namespace engine {

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return createAutoreleased<Menu>(items);
}

bool Menu::init(const std::vector<MenuItem*>& items) {
    Layer::init();
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    for (MenuItem* item : items)
        if (item) addChild(item);
    listener_ = EventListenerTouchOneByOne::create();
    listener_->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t) { onTouchCancelled(t); };
    return true;
}

void Menu::onEnter() {
    // Registered here, not at creation: a clean-up unregisters it and the menu may come back.
    if (!listener_->getOwner())
        EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener_.get(), this);
    Layer::onEnter();
}

bool Menu::isShownOnScreen() const {
    // A hidden ancestor hides the menu without changing the menu's own flag, so the whole parent
    // chain is checked.
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

MenuItem* Menu::itemAt(const Vec2& worldPoint) const {
    const auto& children = getChildren();
    // Topmost first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(worldPoint))
            return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // While one item is tracked, a second touch is refused, so two items cannot be pressed at
    // once. Returning false leaves the touch unclaimed for other listeners.
    if (!enabled_ || tracked_ || !isShownOnScreen()) return false;
    MenuItem* item = itemAt(touch->getLocation());
    if (!item) return false;
    tracked_ = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!tracked_) return;
    bool over = tracked_->containsWorldPoint(touch->getLocation());
    // Acts only when the touch crosses the item's edge, so moves within it do not repeat
    // selected().
    if (over != tracked_->isSelected()) over ? tracked_->selected() : tracked_->unselected();
}

void Menu::onTouchEnded(Touch* touch) {
    // The local reference keeps the item alive through activate(), and tracked_ is cleared first
    // so that code run by the activation finds the menu ready for a new touch.
    RefPtr<MenuItem> item = tracked_;
    tracked_ = nullptr;
    if (!item) return;
    bool over = item->containsWorldPoint(touch->getLocation());
    item->unselected();
    if (over) item->activate();
}

void Menu::onTouchCancelled(Touch*) {
    // Cancelling drops the press without activating the item, wherever the touch was.
    if (tracked_) tracked_->unselected();
    tracked_ = nullptr;
}

} // namespace engine
