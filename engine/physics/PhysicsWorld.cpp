/*
 * Runs a Chipmunk space for a scene and keeps its bodies in line with their nodes around each
 * step. A step settles waiting bodies, prepares the moving ones, steps the space, runs the changes
 * that were queued meanwhile and then finishes the moving ones. Contacts come in through
 * Chipmunk's begin callback and go to the listeners, whose joint answer decides whether the pair
 * collides. Joining and leaving mark the body at once, but touch the space only when it is
 * unlocked.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxSweep.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"

#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace engine {

namespace {

bool isDynamic(cpShape* shape) {
    return cpBodyGetType(cpShapeGetBody(shape)) == CP_BODY_TYPE_DYNAMIC;
}

PhysicsShape* shapeOf(cpShape* shape) {
    return static_cast<PhysicsShape*>(cpShapeGetUserData(shape));
}

// A body taken out earlier in this step (its node removed, or gone) waits for the step's end
// to leave the space; until then it meets nothing.
bool hasLeft(const PhysicsShape* shape) {
    const PhysicsBody* body = shape->getBody();
    return !body->getWorld() || !body->getNode();
}

cpBool onContactBegin(cpArbiter* arbiter, cpSpace*, cpDataPointer world) {
    CP_ARBITER_GET_SHAPES(arbiter, a, b);
    // Static bodies moved by their nodes neither push nor report each other.
    if (!isDynamic(a) && !isDynamic(b)) return cpFalse;
    PhysicsContact contact(shapeOf(a), shapeOf(b));
    // Checked before the listeners are asked, so they do not hear of a body that an earlier
    // callback in this step removed.
    if (hasLeft(contact.getShapeA()) || hasLeft(contact.getShapeB())) return cpFalse;
    bool collide = static_cast<PhysicsWorld*>(world)->contactBegins(contact);
    // A restitution of 0 is a real choice (no bounce at all); only an unset one keeps the product
    // of the materials.
    if (auto restitution = contact.getRestitution()) cpArbiterSetRestitution(arbiter, *restitution);
    return collide;
}

void collectStill(cpShape* shape, void* found) {
    if (isDynamic(shape) || hasLeft(shapeOf(shape))) return;
    static_cast<std::vector<PhysicsShape*>*>(found)->push_back(shapeOf(shape));
}

} // namespace

Scene* PhysicsWorld::createScene() {
    Scene* scene = Scene::create();
    if (scene) scene->setSimulation(std::make_unique<PhysicsWorld>());
    return scene;
}

// bodies_ is built from space_, so space_ must stay declared before it in the class.
PhysicsWorld::PhysicsWorld() : space_(cpSpaceNew()), bodies_(space_) {
    cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(space_);
    handler->beginFunc = onContactBegin;
    handler->userData = this;
}

PhysicsWorld::~PhysicsWorld() {
    // Bodies can outlive the world, so their pointers to it are cut. One whose removal is still
    // queued may have joined another world already and keeps that one.
    for (auto& body : bodies_.list())
        if (body->world_ == this) body->world_ = nullptr;
    // Must come before the space is freed, as it takes shapes and bodies out of it. The destructor
    // of bodies_ clears once more afterwards, but finds its lists empty and leaves the freed space
    // alone.
    bodies_.clear();
    cpSpaceFree(space_);
}

void PhysicsWorld::setGravity(const Vec2& gravity) {
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y)) {
        log("ERROR: physics gravity (%g, %g) is not a number", gravity.x, gravity.y);
        return;
    }
    cpSpaceSetGravity(space_, cpv(gravity.x, gravity.y));
}

Vec2 PhysicsWorld::getGravity() const {
    cpVect g = cpSpaceGetGravity(space_);
    return {static_cast<float>(g.x), static_cast<float>(g.y)};
}

void PhysicsWorld::step(float dt) {
    if (!std::isfinite(dt)) {
        log("ERROR: physics step of %g s", dt);
        return;
    }
    if (dt <= 0) return;
    bodies_.settle();
    for (PhysicsBody* body : movingBodies())
        body->beforeStep(dt);
    cpSpaceStep(space_, dt);
    // Runs before the second walk, so that movingBodies() is rebuilt first: a body removed during
    // the step gets no afterStep(), while a dynamic one added during it gets afterStep() without a
    // beforeStep().
    runPending();
    for (PhysicsBody* body : movingBodies())
        body->afterStep();
}

const std::vector<PhysicsBody*>& PhysicsWorld::movingBodies() {
    // moving_ holds plain pointers that are good only while bodies_ keeps the bodies alive, so
    // whatever changes that list has to set the flag.
    if (!std::exchange(movingChanged_, false)) return moving_;
    moving_.clear();
    for (auto& body : bodies_.list())
        if (body->isDynamic() || body->moving_) moving_.push_back(body.get());
    return moving_;
}

const std::vector<PhysicsShape*>& PhysicsWorld::queryBox(const Rect& area) {
    queried_.clear();
    // The space cannot take shapes in while it is locked, so static shapes still waiting are then
    // left out of the answer.
    if (!isLocked()) bodies_.settle();
    cpBB bb = cpBBNew(area.getMinX(), area.getMinY(), area.getMaxX(), area.getMaxY());
    cpSpaceBBQuery(space_, bb, CP_SHAPE_FILTER_ALL, collectStill, &queried_);
    return queried_;
}

BoxCast PhysicsWorld::castBox(const Rect& box, Vec2 step,
                              const std::function<bool(PhysicsShape*)>& blocks) {
    // The query covers both the start and the end of the move: a box from x 0 to 2 with a step of
    // 3 ends at 3 to 5, so 0 to 5 is searched. `blocks` is called while the query's list is being
    // walked, so it must not query this world again.
    Rect moved(box.origin + step, box.size);
    float left = std::min(box.getMinX(), moved.getMinX());
    float bottom = std::min(box.getMinY(), moved.getMinY());
    Rect swept(left, bottom, std::max(box.getMaxX(), moved.getMaxX()) - left,
               std::max(box.getMaxY(), moved.getMaxY()) - bottom);
    BoxCast cast;
    for (PhysicsShape* shape : queryBox(swept)) {
        if (!blocks(shape)) continue;
        auto met = sweepBox(box, step, shape->getBoundingBox());
        // The nearest hit wins, and the first found wins a tie. The test for no shape yet lets a
        // hit at fraction 1 count, since it is not below the starting 1.
        if (met && (!cast.shape || *met < cast.fraction)) cast = {*met, shape};
    }
    return cast;
}

bool PhysicsWorld::contactBegins(PhysicsContact& contact) {
    // The list is taken out while it is walked, so a handler that starts a nested check gets
    // its own; its room is kept for the next contact.
    auto listeners = std::exchange(contactListeners_, {});
    EventDispatcher::instance().listenersOf(listeners);
    bool collide = true;
    // Every live listener is asked, even after one has refused. A handler may end a later
    // listener, hence the check for each in turn.
    for (auto& listener : listeners)
        if (listener->isLive() && listener->onContactBegin && !listener->onContactBegin(contact))
            collide = false;
    listeners.clear();
    contactListeners_ = std::move(listeners);
    return collide;
}

bool PhysicsWorld::isLocked() const {
    return cpSpaceIsLocked(space_);
}

// The space is unlocked again, so what these changes change in turn happens at once.
void PhysicsWorld::runPending() {
    for (auto& change : pending_)
        change();
    pending_.clear();
}

const std::vector<RefPtr<PhysicsBody>>& PhysicsWorld::getBodies() const {
    return bodies_.list();
}

void PhysicsWorld::addBody(PhysicsBody* body) {
    body->world_ = this;
    runUnlocked([this, body = RefPtr<PhysicsBody>(body)] {
        bodies_.add(body.get());
        movingChanged_ = true;
    });
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    // Cleared at once, even if the removal has to wait, because hasLeft() reads it to drop further
    // contacts in the same step.
    body->world_ = nullptr;
    runUnlocked([this, body = RefPtr<PhysicsBody>(body)] {
        bodies_.remove(body.get());
        movingChanged_ = true;
    });
}

} // namespace engine
