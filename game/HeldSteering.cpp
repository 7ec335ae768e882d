/*
 * Keeps a set of source bits for each direction and reduces the two sets to one direction to
 * steer.
 */
#include "game/HeldSteering.h"

#include "engine/core/EventDispatcher.h"

namespace {
constexpr float stickPush = engine::EventDispatcher::stickPush;
constexpr float stickRest = engine::EventDispatcher::stickRest;
} // namespace

void HeldSteering::hold(int direction, unsigned source, bool held) {
    unsigned& sources = direction < 0 ? left : right;
    sources = held ? sources | source : sources & ~source;
    if (held) last = direction;
}

void HeldSteering::moveStick(float x) {
    // hold is called just on a change, so a stick kept to the left does not take `last` back from
    // a key pressed after it.
    bool leftHeld = left & padStick, rightHeld = right & padStick;
    if (x <= -stickPush && !leftHeld) hold(-1, padStick, true);
    if (x >= stickPush && !rightHeld) hold(1, padStick, true);
    if (x > -stickRest && leftHeld) hold(-1, padStick, false);
    if (x < stickRest && rightHeld) hold(1, padStick, false);
}

int HeldSteering::direction() const {
    if (left && right) return last;
    return left ? -1 : right ? 1 : 0;
}
