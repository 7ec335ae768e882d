/*
 * Keeps a Chipmunk space and its own list of bodies in agreement, with half of the work for static
 * bodies put off. A joining static body enters at once while its shape waits; a leaving one loses
 * its shape at once while the body waits, and settle() finishes both. The body's inSpace_ flag
 * says whether it counts as in, and listed_ whether list_ still has an entry for it, which can
 * outlast its stay until the next sweep.
 */
#include "engine/physics/SpaceBodies.h"

#include "engine/physics/PhysicsBody.h"

#include <chipmunk/chipmunk.h>
#include <chipmunk/chipmunk_structs.h>

#include <algorithm>

namespace engine {

namespace {

bool isStatic(const cpBody* body) {
    return cpBodyGetType(const_cast<cpBody*>(body)) == CP_BODY_TYPE_STATIC;
}

bool shapeIn(const PhysicsBody* body, const cpSpace* space) {
    return cpShapeGetSpace(body->getShape()->handle()) == space;
}

// Medians first (the middle, then the middles of each half, breadth first): inserted in this
// order, a sorted row makes a balanced tree.
std::vector<size_t> mediansFirst(size_t count) {
    std::vector<size_t> order;
    order.reserve(count);
    std::vector<std::pair<size_t, size_t>> ranges{{0, count}};
    for (size_t next = 0; next < ranges.size(); ++next) {
        // Copied, not referenced: the emplace_back calls below may move the vector's storage. A
        // count of 7 gives the order 3, 1, 5, 0, 2, 4, 6.
        auto [low, high] = ranges[next];
        if (low >= high) continue;
        size_t middle = low + (high - low) / 2;
        order.push_back(middle);
        ranges.emplace_back(low, middle);
        ranges.emplace_back(middle + 1, high);
    }
    return order;
}

} // namespace

void SpaceBodies::clear() {
    // Walks list_ itself, which remove() does not shorten; it only flags the bodies, and the sweep
    // at the end drops them.
    for (auto& body : list_)
        remove(body.get());
    releaseLeavingStatics();
    joiningStatics_.clear();
    dropLeftFromList();
}

bool SpaceBodies::contains(const PhysicsBody* body) const {
    return body->inSpace_;
}

void SpaceBodies::add(PhysicsBody* body) {
    if (body->inSpace_) return;
    releaseLeavingStatics(); // the body may still be on Chipmunk's list from leaving
    // Sweeps out the entry from the earlier stay, so the body is listed once, at the end where it
    // now joins.
    if (body->listed_) dropLeftFromList();
    cpSpaceAddBody(space_, body->handle());
    if (isStatic(body->handle()))
        joiningStatics_.emplace_back(body);
    else
        cpSpaceAddShape(space_, body->getShape()->handle());
    body->inSpace_ = true;
    body->listed_ = true;
    list_.emplace_back(body);
}

void SpaceBodies::remove(PhysicsBody* body) {
    if (!body->inSpace_) return;
    body->inSpace_ = false;
    someLeft_ = true;
    // A static body that leaves before the next settle() has no shape in the space yet.
    if (shapeIn(body, space_)) cpSpaceRemoveShape(space_, body->getShape()->handle());
    if (isStatic(body->handle()))
        leavingStatics_.emplace_back(body);
    else
        cpSpaceRemoveBody(space_, body->handle());
}

void SpaceBodies::settle() {
    releaseLeavingStatics();
    insertJoiningStatics();
}

void SpaceBodies::insertJoiningStatics() {
    // Drops bodies that left again while waiting and those whose shape is in the space already.
    std::erase_if(joiningStatics_, [this](const RefPtr<PhysicsBody>& body) {
        return !body->inSpace_ || shapeIn(body.get(), space_);
    });
    if (joiningStatics_.empty()) return;
    std::stable_sort(joiningStatics_.begin(), joiningStatics_.end(),
                     [](const RefPtr<PhysicsBody>& a, const RefPtr<PhysicsBody>& b) {
                         Vec2 pa = a->getPosition(), pb = b->getPosition();
                         return pa.x != pb.x ? pa.x < pb.x : pa.y < pb.y;
                     });
    for (size_t i : mediansFirst(joiningStatics_.size()))
        if (!shapeIn(joiningStatics_[i].get(), space_)) // listed twice: left and came back
            cpSpaceAddShape(space_, joiningStatics_[i]->getShape()->handle());
    joiningStatics_.clear();
}

// A static body holds nothing in its space but its place on the static list (its shape is
// gone), so leaving bodies come off that list together.
void SpaceBodies::releaseLeavingStatics() {
    if (leavingStatics_.empty()) return;
    for (auto& body : leavingStatics_) {
        // The null space marks the body for the sweep below and lets it join a space again later.
        if (isStatic(body->handle()))
            body->handle()->space = nullptr;
        else
            cpSpaceRemoveBody(space_, body->handle()); // turned mover meanwhile: other list
    }
    cpArray* statics = space_->staticBodies;
    int kept = 0;
    // Closes the gaps in one pass and keeps the order: A B C D with B leaving becomes A C D, with
    // `kept` at 3 and the last slot nulled.
    for (int i = 0; i < statics->num; ++i)
        if (static_cast<cpBody*>(statics->arr[i])->space) statics->arr[kept++] = statics->arr[i];
    std::fill(statics->arr + kept, statics->arr + statics->num, nullptr);
    statics->num = kept;
    leavingStatics_.clear();
}

const std::vector<RefPtr<PhysicsBody>>& SpaceBodies::list() {
    dropLeftFromList();
    return list_;
}

void SpaceBodies::dropLeftFromList() {
    if (!std::exchange(someLeft_, false)) return;
    std::erase_if(list_, [](const RefPtr<PhysicsBody>& body) {
        if (body->inSpace_) return false;
        // Reset before the entry goes, since dropping the reference may destroy the body.
        body->listed_ = false;
        return true;
    });
}

} // namespace engine
