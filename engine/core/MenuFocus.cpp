/*
 * Keeps one focused button among the registered menus and turns held directions and mouse movement
 * into changes of it. A held direction moves at once and again from update until it is let go,
 * while hover takes the focus straight to the button under the mouse. Both choose from a list of
 * usable buttons rebuilt on each query, so a hidden or disabled button drops out even while
 * focused_ still points at it. Whether the focus shows is kept apart in drawn_.
 */
#include "engine/core/MenuFocus.h"

#include <limits>

namespace engine {

namespace {
Vec2 unitVector(MenuFocus::Direction direction) {
    switch (direction) {
    case MenuFocus::Direction::Left:
        return {-1, 0};
    case MenuFocus::Direction::Right:
        return {1, 0};
    case MenuFocus::Direction::Up:
        return {0, 1};
    case MenuFocus::Direction::Down:
        break;
    }
    return {0, -1};
}

// Lower is nearer: the way ahead counts once, the way aside twice, so a button in line wins
// over a closer one off to the side. Nothing for a button that is not ahead.
std::optional<float> nearness(Vec2 from, Vec2 to, Vec2 way) {
    // The way has length 1, so the dot product is the distance ahead and the cross product the
    // distance aside. Going right, a button at offset (100, 10) scores 100 + 20 = 120 and beats
    // one at (60, 40), which scores 60 + 80 = 140.
    Vec2 offset = to - from;
    float ahead = offset.x * way.x + offset.y * way.y;
    float aside = std::abs(offset.x * way.y - offset.y * way.x);
    // This also rules out the starting button, whose offset is zero.
    if (ahead < 1) return std::nullopt;
    return ahead + 2 * aside;
}
} // namespace

bool MenuFocus::init() {
    // The listener reports changes, so the state at the start has to be read here.
    drawn_ = EventDispatcher::instance().deviceInUse() != InputDevice::Pointer;
    deviceListener_ = EventListenerInputDevice::create();
    deviceListener_->onDeviceChanged = [this](InputDevice device) {
        setDrawn(device == InputDevice::Buttons);
    };
    mouseListener_ = EventListenerMouse::create();
    mouseListener_->onMouseMoved = [this](const Vec2& location) { hover(location); };
    return true;
}

void MenuFocus::onEnter() {
    // Registered here, not at creation: a clean-up unregisters it and the node may come back.
    for (EventListener* listener : {static_cast<EventListener*>(deviceListener_.get()),
                                    static_cast<EventListener*>(mouseListener_.get())})
        if (!listener->getOwner())
            EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener, this);
    Node::onEnter();
}

void MenuFocus::addMenu(Menu* menu) {
    menus_.emplace_back(menu);
}

void MenuFocus::focus(MenuItem* item) {
    // The old button returns to its resting scale first; with drawn_ false the new one is
    // remembered but not enlarged.
    if (focused_) focused_->setFocused(false);
    focused_ = item;
    if (item) item->setFocused(drawn_);
}

void MenuFocus::setDrawn(bool drawn) {
    drawn_ = drawn;
    if (focused_) focused_->setFocused(drawn);
}

// Menus come in the order they were added, direct children in drawing order; move falls back on
// the first entry.
std::vector<MenuItem*> MenuFocus::focusableItems() const {
    std::vector<MenuItem*> items;
    for (const auto& menu : menus_) {
        if (!menu->isEnabled() || !menu->isShownOnScreen()) continue;
        for (Node* child : menu->getChildren())
            if (auto* item = dynamic_cast<MenuItem*>(child);
                item && item->isVisible() && item->isEnabled())
                items.push_back(item);
    }
    return items;
}

MenuItem* MenuFocus::getFocusedItem() const {
    for (MenuItem* item : focusableItems())
        if (item == focused_.get()) return item;
    return nullptr;
}

bool MenuFocus::move(Direction direction) {
    if (onMove && onMove(direction)) return true;
    std::vector<MenuItem*> items = focusableItems();
    MenuItem* from = getFocusedItem();
    if (!from) {
        if (items.empty()) return false;
        focus(items.front());
        return true;
    }
    MenuItem* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    Vec2 start = from->worldCentre(), way = unitVector(direction);
    for (MenuItem* item : items) {
        auto score = nearness(start, item->worldCentre(), way);
        // The strict comparison leaves a tie with the earlier button in the list.
        if (item != from && score && *score < best) best = *score, nearest = item;
    }
    if (!nearest) return false;
    focus(nearest);
    return true;
}

bool MenuFocus::choose() {
    MenuItem* item = getFocusedItem();
    if (!item) return false;
    item->activate();
    return true;
}

void MenuFocus::hold(Direction direction) {
    // The count rises even on an early return, so each letGo has its match. With two sources
    // holding Left, the first release leaves 1 and the repeat goes on.
    if (holds_[size_t(direction)]++ > 0 && repeating_ == direction) return;
    // A key held down for something else (walking) does not move a dialog that opens later.
    if (focusableItems().empty()) return;
    repeating_ = direction;
    repeatIn_ = repeatDelay;
    scheduleUpdate();
    move(direction);
}

void MenuFocus::letGo(Direction direction) {
    int& holds = holds_[size_t(direction)];
    if (holds == 0 || --holds > 0 || repeating_ != direction) return;
    repeating_.reset();
    unscheduleUpdate();
}

void MenuFocus::update(float dt) {
    if (!repeating_) return;
    repeatIn_ -= dt;
    // Adding the interval keeps the rate over slow frames: 0.05 left and a dt of 0.3 give -0.25,
    // -0.13, -0.01, then 0.11, so three moves. repeating_ is tested again because onMove may let
    // go.
    while (repeatIn_ <= 0 && repeating_) {
        repeatIn_ += repeatInterval;
        move(*repeating_);
    }
}

void MenuFocus::hover(const Vec2& worldPoint) {
    for (MenuItem* item : focusableItems())
        if (item->containsWorldPoint(worldPoint)) {
            // Set before focus, which draws by it. The setFocused below covers a button that
            // already had the focus but was hidden by a touch.
            drawn_ = true;
            if (item != focused_.get()) focus(item);
            item->setFocused(true);
            return;
        }
}

} // namespace engine
