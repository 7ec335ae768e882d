#pragma once
// A rigid body attached to a node. It sits on the centre of the node's picture (content
// rectangle) whatever the anchor point, or on the node's position when the node has no size,
// shifted by its position offset and turned with the node plus its rotation offset.
//
// Body positions are in the space of the node's parent: the bodies of one world are expected
// to belong to nodes that share a parent which is neither rotated nor scaled (the map node),
// so that parent's space is the world's space. The node's scale does not change the body.
//
// A dynamic body moves its node after every step; setting the node's position or rotation
// moves the body. A static body follows its node: once the node is moved while in the world
// (by actions, for example) it becomes kinematic and sweeps to the node's place in each step,
// carrying what stands on it. A change of the node that leaves the body in place keeps it static.
#include "engine/core/NodeBody.h"
#include "engine/core/Types.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsShape.h"

#include <memory>
#include <vector>

struct cpBody;

namespace engine {

class PhysicsWorld;

class PhysicsBody : public NodeBody {
  public:
    // Each returns nullptr, with a logged error, for an outline without area or a material
    // with a negative or endless value. A new body is dynamic; one made of a material without
    // density weighs as if its density were 1.
    static PhysicsBody* createBox(const Size& size, const PhysicsMaterial& material = {},
                                  const Vec2& offset = {});
    static PhysicsBody* createCircle(float radius, const PhysicsMaterial& material = {},
                                     const Vec2& offset = {});
    // Points in order around the outline, relative to the body's position; the body is their
    // convex hull.
    static PhysicsBody* createPolygon(const std::vector<Vec2>& points,
                                      const PhysicsMaterial& material = {},
                                      const Vec2& offset = {});
    ~PhysicsBody() override;

    Node* getNode() const { return node_; }
    // The world the body is in; nullptr once removed (it leaves the simulation at the end of
    // the running step).
    PhysicsWorld* getWorld() const { return world_; }
    PhysicsShape* getShape() const { return shape_.get(); }
    // Takes the body out of the world for good; the node keeps it. Safe inside a contact
    // callback.
    void removeFromWorld();

    void setDynamic(bool dynamic);
    bool isDynamic() const { return dynamic_; }
    // A static body whose node has been moved or turned in the world sweeps along as a
    // kinematic body from then on.
    bool isKinematic() const { return !dynamic_ && moving_; }
    // A body that may not turn has an infinite moment of inertia.
    void setRotationEnable(bool enable);
    bool isRotationEnabled() const { return rotationEnabled_; }
    void setGravityEnable(bool enable);
    bool isGravityEnabled() const { return gravityEnabled_; }

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    // The game's kind code for the body; contacts are never filtered by it.
    void setContactTestBitmask(int mask) { contactTestBitmask_ = mask; }
    int getContactTestBitmask() const { return contactTestBitmask_; }

    void setVelocity(const Vec2& velocity);
    Vec2 getVelocity() const;
    void setPositionOffset(const Vec2& offset);
    const Vec2& getPositionOffset() const { return offset_; }
    // Degrees, clockwise like node rotation: the body is turned this much more than its node.
    void setRotationOffset(float degrees);
    float getRotationOffset() const { return rotationOffset_; }

    // Where the body is, in its world's space, and how far it is turned (degrees, clockwise).
    Vec2 getPosition() const;
    float getRotation() const;

    void onAttach(Node* node) override;
    void onDetach() override;
    void onEnter() override;
    void onExit() override;
    void onNodeMoved() override;

  private:
    friend class PhysicsWorld;
    friend class SpaceBodies;
    PhysicsBody();
    template <class Make> static PhysicsBody* create(Make make, const Vec2& offset);

    cpBody* handle() const { return body_; }
    void applyType();
    void typeChanged();
    void placeAtNode();
    bool isAtNode() const;
    Vec2 nodeOffset(float rotation) const;
    Vec2 targetPosition() const;
    float targetAngle() const;
    // Called by the world around each step.
    void beforeStep(float dt);
    void afterStep();

    cpBody* body_;
    std::unique_ptr<PhysicsShape> shape_;
    Node* node_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    Vec2 offset_;
    float rotationOffset_ = 0;
    bool dynamic_ = true;
    bool rotationEnabled_ = true;
    bool gravityEnabled_ = true;
    bool moving_ = false;  // a static body whose node moved in the world: kinematic
    bool removed_ = false; // removeFromWorld() was called
    bool inSpace_ = false; // in its world's space (as far as the world's bodies go)
    bool listed_ = false;  // in its world's body list (which drops left bodies lazily)
    int tag_ = 0;
    int contactTestBitmask_ = 0;
};

} // namespace engine
