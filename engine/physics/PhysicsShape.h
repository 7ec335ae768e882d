#pragma once
// The collision outline of a body, centred on the body's position: a box, a circle or a
// convex polygon.
#include "engine/core/Types.h"
#include "engine/physics/PhysicsMaterial.h"

#include <memory>
#include <vector>

struct cpBody;
struct cpShape;

namespace engine {

class PhysicsBody;

class PhysicsShape {
  public:
    // Each returns nullptr, with a logged error, for an outline without area or a material
    // with a negative or endless value.
    static std::unique_ptr<PhysicsShape> box(PhysicsBody* owner, cpBody* body, const Size& size,
                                             const PhysicsMaterial& material);
    static std::unique_ptr<PhysicsShape> circle(PhysicsBody* owner, cpBody* body, float radius,
                                                const PhysicsMaterial& material);
    // The polygon is the convex hull of the points.
    static std::unique_ptr<PhysicsShape> polygon(PhysicsBody* owner, cpBody* body,
                                                 const std::vector<Vec2>& points,
                                                 const PhysicsMaterial& material);
    ~PhysicsShape();
    PhysicsShape(const PhysicsShape&) = delete;
    PhysicsShape& operator=(const PhysicsShape&) = delete;

    PhysicsBody* getBody() const { return owner_; }
    const PhysicsMaterial& getMaterial() const { return material_; }
    float getArea() const { return area_; }
    // The smallest upright rectangle around the shape where its body is now, in world space.
    Rect getBoundingBox() const;
    // Moment of inertia about the body's position for the given mass.
    float getMoment(float mass) const { return mass * momentPerMass_; }
    cpShape* handle() const { return shape_; }

  private:
    PhysicsShape(PhysicsBody* owner, cpShape* shape, const PhysicsMaterial& material, float area,
                 float momentPerMass);

    PhysicsBody* owner_;
    cpShape* shape_;
    PhysicsMaterial material_;
    float area_;
    float momentPerMass_;
};

} // namespace engine
