#pragma once
// A contact that begins between two shapes, and the listener that hears of it.
#include "engine/core/EventDispatcher.h"
#include "engine/physics/PhysicsShape.h"

#include <functional>
#include <optional>

namespace engine {

class PhysicsContact {
  public:
    PhysicsContact(PhysicsShape* a, PhysicsShape* b) : a_(a), b_(b) {}
    // In the order the world reports them.
    PhysicsShape* getShapeA() const { return a_; }
    PhysicsShape* getShapeB() const { return b_; }
    // How much the two bodies bounce off each other as they meet, instead of the product of
    // their materials' restitutions.
    void setRestitution(float restitution) { restitution_ = restitution; }
    std::optional<float> getRestitution() const { return restitution_; }

  private:
    PhysicsShape* a_;
    PhysicsShape* b_;
    std::optional<float> restitution_;
};

// onContactBegin returns false to let the two bodies pass through each other until they
// separate.
class EventListenerPhysicsContact : public EventListener {
  public:
    static EventListenerPhysicsContact* create() {
        return createAutoreleased<EventListenerPhysicsContact>();
    }
    bool init() { return true; }
    std::function<bool(PhysicsContact&)> onContactBegin;
};

} // namespace engine
