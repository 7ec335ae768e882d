#pragma once
#include "engine/physics/PhysicsBody.h"
#include "game/Kinds.h"

// A static box of contact kind `kind` whose tag names the node it belongs to (tags find the node
// of a body in a contact). Null when the box cannot be made (a size without area).
engine::PhysicsBody* staticBody(const engine::Size& size, ContactKind kind, int tag,
                                const engine::PhysicsMaterial& material,
                                const engine::Vec2& offset = {});
