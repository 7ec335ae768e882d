/*
 * Returns null before any setter runs when the box was not made; otherwise marks the body static,
 * then labels it.
 */
#include "game/StaticBody.h"

using namespace engine;

PhysicsBody* staticBody(const Size& size, ContactKind kind, int tag,
                        const PhysicsMaterial& material, const Vec2& offset) {
    PhysicsBody* body = PhysicsBody::createBox(size, material, offset);
    if (!body) return nullptr;
    body->setDynamic(false);
    body->setContactTestBitmask(kind);
    body->setTag(tag);
    return body;
}
