#pragma once
// The rigid-body simulation of a scene, stepped once per frame by the director. Each step
// reports the contacts that begin between a dynamic body and any other to the live
// EventListenerPhysicsContact listeners (bodies that are not dynamic never meet each other);
// bodies added, removed or changed from inside such a callback change right after the step.
#include "engine/core/NodeBody.h"
#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "engine/physics/SpaceBodies.h"

#include <functional>
#include <vector>

struct cpSpace;

namespace engine {

class PhysicsBody;
class PhysicsContact;
class PhysicsShape;
class Scene;
class EventListenerPhysicsContact;

// What a box meets on a step (PhysicsWorld::castBox).
struct BoxCast {
    float fraction = 1;            // of the step that the box can travel, 0 to 1
    PhysicsShape* shape = nullptr; // the shape that stops it; nullptr when none does
};

class PhysicsWorld : public SceneSimulation {
  public:
    // A new scene (autoreleased) that owns a physics world.
    static Scene* createScene();

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void setGravity(const Vec2& gravity);
    Vec2 getGravity() const;
    // Advances the simulation by dt seconds; a dt of zero or less does nothing.
    void step(float dt) override;
    // Outlines every shape (static blue, kinematic orange, dynamic green) and, if asked, the
    // contact points, in the space of the bodies' nodes' parent (the map node).
    void drawOverlay(Renderer& renderer) override;
    void setOverlayShowsContacts(bool show) { overlayShowsContacts_ = show; }
    // The bodies in the simulation, in the order they joined it.
    const std::vector<RefPtr<PhysicsBody>>& getBodies() const;
    // The static and kinematic shapes whose bounding boxes overlap or touch `area`, in no set
    // order; the list is the world's own and holds until its next query. Bodies that joined
    // during the running step are not seen yet.
    const std::vector<PhysicsShape*>& queryBox(const Rect& area);
    // Moves the upright `box` along `step` and stops it where it first meets a static or
    // kinematic shape that `blocks` accepts, taken as its bounding box (sweepBox says how a
    // shape that the box overlaps at the start counts).
    BoxCast castBox(const Rect& box, Vec2 step, const std::function<bool(PhysicsShape*)>& blocks);
    // Asks the live contact listeners about a contact that begins; false when any of them
    // rejects it.
    bool contactBegins(PhysicsContact& contact);

  private:
    friend class PhysicsBody;
    void addBody(PhysicsBody* body);
    void removeBody(PhysicsBody* body);
    // Runs the change now, or after the current step when called from inside it.
    template <class Change> void runUnlocked(Change&& change) {
        if (isLocked())
            pending_.emplace_back(std::forward<Change>(change));
        else
            change();
    }
    bool isLocked() const;
    void runPending();
    // The bodies that are not static, which need syncing with their nodes around a step.
    const std::vector<PhysicsBody*>& movingBodies();

    cpSpace* space_;
    mutable SpaceBodies bodies_;
    std::vector<std::function<void()>> pending_;
    std::vector<PhysicsBody*> moving_;
    std::vector<PhysicsShape*> queried_;
    std::vector<RefPtr<EventListenerPhysicsContact>> contactListeners_;
    bool overlayShowsContacts_ = false;
    bool movingChanged_ = false; // a body joined, left or changed its type
};

} // namespace engine
