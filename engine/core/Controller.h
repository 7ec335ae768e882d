#pragma once
// Game-controller buttons and axes, in the order SDL numbers them.

namespace engine {

enum class ControllerButton : int {
    A,
    B,
    X,
    Y,
    BACK,
    GUIDE,
    START,
    LEFT_STICK,
    RIGHT_STICK,
    LEFT_SHOULDER,
    RIGHT_SHOULDER,
    DPAD_UP,
    DPAD_DOWN,
    DPAD_LEFT,
    DPAD_RIGHT,
};

// Stick axes go from -1 (left, up) to 1 (right, down); triggers from 0 to 1.
enum class ControllerAxis : int { LEFT_X, LEFT_Y, RIGHT_X, RIGHT_Y, TRIGGER_LEFT, TRIGGER_RIGHT };

} // namespace engine
