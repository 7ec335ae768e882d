/*
 * Checks an outline and its material, builds the matching Chipmunk shape and wraps it in a
 * PhysicsShape that owns it. The factories refuse bad input before they allocate anything, so a
 * nullptr leaves nothing to free. Each also works out the area and the moment of inertia for a
 * mass of one, which getMoment() later scales by the real mass. The shape's user data points back
 * to the wrapper, and the world's callbacks rely on that to get from a cpShape to its
 * PhysicsShape.
 */
#include "engine/physics/PhysicsShape.h"

#include "engine/core/Log.h"

#include <chipmunk/chipmunk.h>

#include <cmath>

namespace engine {

namespace {

bool positive(float value) {
    return std::isfinite(value) && value > 0;
}

bool valid(const PhysicsMaterial& m) {
    for (float value : {m.density, m.restitution, m.friction}) {
        // Zero passes here, unlike in positive(): a shape may have no friction or no bounce.
        if (std::isfinite(value) && value >= 0) continue;
        log("ERROR: physics material (%g, %g, %g) has a negative or endless value", m.density,
            m.restitution, m.friction);
        return false;
    }
    return true;
}

} // namespace

PhysicsShape::PhysicsShape(PhysicsBody* owner, cpShape* shape, const PhysicsMaterial& material,
                           float area, float momentPerMass)
    : owner_(owner), shape_(shape), material_(material), area_(area),
      momentPerMass_(momentPerMass) {
    cpShapeSetElasticity(shape_, material.restitution);
    cpShapeSetFriction(shape_, material.friction);
    cpShapeSetUserData(shape_, this);
}

PhysicsShape::~PhysicsShape() {
    // Chipmunk does not take a shape out of its space when it frees it, so the shape must have
    // left the space by now.
    cpShapeFree(shape_);
}

Rect PhysicsShape::getBoundingBox() const {
    // Recomputes the box from the body's current transform, so a body moved since the last step is
    // still measured where it stands.
    cpBB bb = cpShapeCacheBB(shape_);
    return Rect(float(bb.l), float(bb.b), float(bb.r - bb.l), float(bb.t - bb.b));
}

std::unique_ptr<PhysicsShape> PhysicsShape::box(PhysicsBody* owner, cpBody* body, const Size& size,
                                                const PhysicsMaterial& material) {
    if (!valid(material)) return nullptr;
    if (!positive(size.width) || !positive(size.height)) {
        log("ERROR: physics box %g x %g has no area", size.width, size.height);
        return nullptr;
    }
    cpShape* shape = cpBoxShapeNew(body, size.width, size.height, 0);
    // For mass 1 this is (w * w + h * h) / 12: a 2 x 4 box gives 20 / 12, about 1.67, and with a
    // mass of 3 getMoment() returns 5.
    float moment = cpMomentForBox(1, size.width, size.height);
    return std::unique_ptr<PhysicsShape>(
        new PhysicsShape(owner, shape, material, size.width * size.height, moment));
}

std::unique_ptr<PhysicsShape> PhysicsShape::circle(PhysicsBody* owner, cpBody* body, float radius,
                                                   const PhysicsMaterial& material) {
    if (!valid(material)) return nullptr;
    if (!positive(radius)) {
        log("ERROR: physics circle of radius %g has no area", radius);
        return nullptr;
    }
    cpShape* shape = cpCircleShapeNew(body, radius, cpvzero);
    float moment = cpMomentForCircle(1, 0, radius, cpvzero);
    return std::unique_ptr<PhysicsShape>(
        new PhysicsShape(owner, shape, material, cpAreaForCircle(0, radius), moment));
}

std::unique_ptr<PhysicsShape> PhysicsShape::polygon(PhysicsBody* owner, cpBody* body,
                                                    const std::vector<Vec2>& points,
                                                    const PhysicsMaterial& material) {
    if (!valid(material)) return nullptr;
    std::vector<cpVect> hull;
    for (const Vec2& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            log("ERROR: physics polygon has a point that is not a number");
            return nullptr;
        }
        hull.push_back(cpv(p.x, p.y));
    }
    // The hull is written over the front of the same array, and only the first `count` points
    // belong to it: a square with a fifth point in its middle gives 4. Points in one line, such as
    // (0,0), (1,0), (2,0), leave fewer than 3 and are refused below as having no area.
    int count =
        hull.size() < 3 ? 0 : cpConvexHull(hull.size(), hull.data(), hull.data(), nullptr, 0);
    float area = count < 3 ? 0 : cpAreaForPoly(count, hull.data(), 0);
    if (!positive(area)) {
        log("ERROR: physics polygon of %zu points has no area", points.size());
        return nullptr;
    }
    cpShape* shape = cpPolyShapeNewRaw(body, count, hull.data(), 0);
    float moment = cpMomentForPoly(1, count, hull.data(), cpvzero, 0);
    return std::unique_ptr<PhysicsShape>(new PhysicsShape(owner, shape, material, area, moment));
}

} // namespace engine
