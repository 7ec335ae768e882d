#include "game/SolidWalk.h"

#include "engine/physics/PhysicsBody.h"

#include <algorithm>

using namespace engine;

namespace {
constexpr float reach = 0.5f; // how far a stopped walk presses into the solid
constexpr float skin = 0.5f;  // a solid only just under or over the box is not walked into

// The box without the solids that it overlaps more across than deep: ground under it and
// ceilings over it, out of which the physics pushes it up or down, not sideways.
Rect sidewaysBox(PhysicsWorld& world, const Rect& body,
                 const std::function<bool(PhysicsShape*)>& solid) {
    float bottom = body.getMinY() + skin, top = body.getMaxY() - skin;
    for (PhysicsShape* shape : world.queryBox(body)) {
        if (!solid(shape)) continue;
        Rect other = shape->getBoundingBox();
        float across =
            std::min(body.getMaxX(), other.getMaxX()) - std::max(body.getMinX(), other.getMinX());
        float deep =
            std::min(body.getMaxY(), other.getMaxY()) - std::max(body.getMinY(), other.getMinY());
        if (deep <= 0 || deep >= across) continue;
        if (other.getMidY() < body.getMidY())
            bottom = std::max(bottom, other.getMaxY() + skin);
        else
            top = std::min(top, other.getMinY() - skin);
    }
    return Rect(body.getMinX() + reach, bottom, body.size.width - 2 * reach, top - bottom);
}
} // namespace

float walkableStep(PhysicsWorld& world, const Rect& body, float step,
                   const std::function<bool(PhysicsShape*)>& solid) {
    Rect box = sidewaysBox(world, body, solid);
    if (box.size.height <= 0) return step; // squeezed: the physics sorts it out
    return step * world.castBox(box, {step, 0}, solid).fraction;
}
