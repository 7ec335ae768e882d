#pragma once
// The bodies of a Chipmunk space, added and removed in linear time. Chipmunk keeps static
// shapes in a bounding-box tree that grows one-sided when a row of blocks is inserted in order,
// and finds a body it removes by searching its whole body list; both make a level's worth of
// terrain cost O(n^2). Here static shapes wait and join in a balanced order at the next
// settle(), and static bodies leave their list in one pass.
#include "engine/core/Ref.h"

#include <vector>

struct cpSpace;

namespace engine {

class PhysicsBody;

class SpaceBodies {
  public:
    explicit SpaceBodies(cpSpace* space) : space_(space) {}
    ~SpaceBodies() { clear(); }
    SpaceBodies(const SpaceBodies&) = delete;
    SpaceBodies& operator=(const SpaceBodies&) = delete;

    // Neither may be called while the space steps.
    void add(PhysicsBody* body);
    void remove(PhysicsBody* body);
    bool contains(const PhysicsBody* body) const;
    // Brings the space up to date with the adds and removes so far: before a step or a query.
    void settle();
    // The bodies in the space, in the order they joined it.
    const std::vector<RefPtr<PhysicsBody>>& list();
    // Takes every body out (the space is about to go).
    void clear();

  private:
    void insertJoiningStatics();
    void releaseLeavingStatics();
    void dropLeftFromList();

    cpSpace* space_;
    std::vector<RefPtr<PhysicsBody>> list_;
    std::vector<RefPtr<PhysicsBody>> joiningStatics_; // body in, shape waiting
    std::vector<RefPtr<PhysicsBody>> leavingStatics_; // shape out, body still listed
    bool someLeft_ = false;                           // list_ holds bodies that left
};

} // namespace engine
