#pragma once
// A walk that ends at the first solid ahead instead of stepping into it.
#include "engine/physics/PhysicsWorld.h"

#include <functional>

// How far along a sideways `step` the box `body` may walk: up to the first shape that `solid`
// accepts, pressing half a unit into it so that their contact begins. Ground that the box has
// sunk into and a ceiling that it presses up into do not stop it where they go on level ahead.
float walkableStep(engine::PhysicsWorld& world, const engine::Rect& body, float step,
                   const std::function<bool(engine::PhysicsShape*)>& solid);
