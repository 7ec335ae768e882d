/*
 * Turns keyboard and controller input into calls on a MenuFocus: hold and letGo for directions,
 * choose for the focused button, and the given callback for going back. Two small tables translate
 * keys and d-pad buttons into directions, while StickAxis does so for the left stick and remembers
 * what it holds. MenuKeys::listen wires these into one keyboard and one controller listener, both
 * registered on the focus node. The lambdas keep a bare pointer to the focus, so it must be alive
 * whenever they run.
 */
#include "game/MenuKeys.h"

#include "game/KeyBindings.h"

#include <cmath>
#include <memory>
#include <optional>

using namespace engine;
using Direction = MenuFocus::Direction;

namespace {
std::optional<Direction> directionOfKey(KeyCode key) {
    using Action = KeyBindings::Action;
    // The arrows work whatever the player has bound. Left is tested first, so a key bound to both
    // sides counts as left.
    if (key == KeyCode::LEFT_ARROW || KeyBindings::isBound(Action::Left, key))
        return Direction::Left;
    if (key == KeyCode::RIGHT_ARROW || KeyBindings::isBound(Action::Right, key))
        return Direction::Right;
    if (key == KeyCode::UP_ARROW || key == KeyCode::KEY_W) return Direction::Up;
    if (key == KeyCode::DOWN_ARROW || key == KeyCode::KEY_S) return Direction::Down;
    return std::nullopt;
}

std::optional<Direction> directionOfButton(ControllerButton button) {
    switch (button) {
    case ControllerButton::DPAD_LEFT:
        return Direction::Left;
    case ControllerButton::DPAD_RIGHT:
        return Direction::Right;
    case ControllerButton::DPAD_UP:
        return Direction::Up;
    case ControllerButton::DPAD_DOWN:
        return Direction::Down;
    default:
        return std::nullopt;
    }
}

// One stick axis as two held directions: pushed past half way it holds, back inside 0.3 it
// lets go, as in play.
struct StickAxis {
    Direction negative, positive;
    std::optional<Direction> held;

    void move(MenuFocus& focus, float value) {
        // Starting from the held direction means a value between stickRest and stickPush changes
        // nothing, so a stick wavering near one threshold does not flicker.
        std::optional<Direction> now = held;
        if (value <= -EventDispatcher::stickPush) now = negative;
        if (value >= EventDispatcher::stickPush) now = positive;
        if (std::abs(value) < EventDispatcher::stickRest) now.reset();
        // Only a change goes on to the focus. A stick swung straight from one side to the other
        // lets the old direction go before holding the new one.
        if (now == held) return;
        if (held) focus.letGo(*held);
        held = now;
        if (now) focus.hold(*now);
    }
};
} // namespace

void MenuKeys::listen(MenuFocus* focus, std::function<void()> back) {
    using Action = KeyBindings::Action;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [focus, back](KeyCode key) {
        if (KeyBindings::isBound(Action::Select, key))
            focus->choose();
        else if (KeyBindings::isBound(Action::Back, key))
            back();
        else if (auto direction = directionOfKey(key))
            focus->hold(*direction);
    };
    // Mirrors the order of the press: a key that chose or went back held no direction, so its
    // release must not let one go.
    keys->onKeyReleased = [focus](KeyCode key) {
        if (KeyBindings::isBound(Action::Select, key) || KeyBindings::isBound(Action::Back, key))
            return;
        if (auto direction = directionOfKey(key)) focus->letGo(*direction);
    };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(keys, focus);

    auto* pad = EventListenerController::create();
    pad->onButtonPressed = [focus, back](ControllerButton button) {
        if (button == ControllerButton::A)
            focus->choose();
        else if (button == ControllerButton::B)
            back();
        else if (auto direction = directionOfButton(button))
            focus->hold(*direction);
    };
    pad->onButtonReleased = [focus](ControllerButton button) {
        if (auto direction = directionOfButton(button)) focus->letGo(*direction);
    };
    // Shared, because std::function may copy the lambda and each copy must see the same held
    // directions. A negative Y value means up.
    auto sticks = std::make_shared<std::pair<StickAxis, StickAxis>>(
        StickAxis{Direction::Left, Direction::Right, {}},
        StickAxis{Direction::Up, Direction::Down, {}});
    pad->onAxisMoved = [focus, sticks](ControllerAxis axis, float value) {
        if (axis == ControllerAxis::LEFT_X) sticks->first.move(*focus, value);
        if (axis == ControllerAxis::LEFT_Y) sticks->second.move(*focus, value);
    };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(pad, focus);
}
