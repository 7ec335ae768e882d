#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"

#include <chipmunk/chipmunk.h>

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
    if (hasLeft(contact.getShapeA()) || hasLeft(contact.getShapeB())) return cpFalse;
    return static_cast<PhysicsWorld*>(world)->contactBegins(contact);
}

} // namespace

Scene* PhysicsWorld::createScene() {
    Scene* scene = Scene::create();
    if (scene) scene->setSimulation(std::make_unique<PhysicsWorld>());
    return scene;
}

PhysicsWorld::PhysicsWorld() : space_(cpSpaceNew()) {
    cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(space_);
    handler->beginFunc = onContactBegin;
    handler->userData = this;
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& body : bodies_) {
        if (cpBodyGetSpace(body->handle()) == space_) {
            cpSpaceRemoveShape(space_, body->getShape()->handle());
            cpSpaceRemoveBody(space_, body->handle());
        }
        if (body->world_ == this) body->world_ = nullptr;
    }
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
    dropLeftBodies();
    for (PhysicsBody* body : movingBodies())
        body->beforeStep(dt);
    cpSpaceStep(space_, dt);
    runPending();
    for (PhysicsBody* body : movingBodies())
        body->afterStep();
}

const std::vector<PhysicsBody*>& PhysicsWorld::movingBodies() {
    if (!std::exchange(movingChanged_, false)) return moving_;
    moving_.clear();
    for (auto& body : bodies_)
        if (body->isDynamic() || body->moving_) moving_.push_back(body.get());
    return moving_;
}

bool PhysicsWorld::contactBegins(PhysicsContact& contact) {
    // The list is taken out while it is walked, so a handler that starts a nested check gets
    // its own; its room is kept for the next contact.
    auto listeners = std::exchange(contactListeners_, {});
    EventDispatcher::instance().listenersOf(listeners);
    bool collide = true;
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

void PhysicsWorld::runPending() {
    for (size_t i = 0; i < pending_.size(); ++i) // a change may queue more
        pending_[i]();
    pending_.clear();
}

bool PhysicsWorld::contains(const PhysicsBody* body) const {
    return cpBodyGetSpace(body->handle()) == space_;
}

const std::vector<RefPtr<PhysicsBody>>& PhysicsWorld::getBodies() const {
    const_cast<PhysicsWorld*>(this)->dropLeftBodies();
    return bodies_;
}

// Bodies leave the list in one pass, so that removing n of them costs O(n), not O(n^2).
void PhysicsWorld::dropLeftBodies() {
    if (!std::exchange(bodiesLeft_, false)) return;
    std::erase_if(bodies_, [this](const RefPtr<PhysicsBody>& body) {
        if (contains(body.get())) return false;
        body->listed_ = false;
        return true;
    });
}

void PhysicsWorld::addBody(PhysicsBody* body) {
    body->world_ = this;
    runUnlocked([this, body = RefPtr<PhysicsBody>(body)] {
        if (contains(body.get())) return;
        if (body->listed_) dropLeftBodies(); // back before its old entry went
        cpSpaceAddBody(space_, body->handle());
        cpSpaceAddShape(space_, body->getShape()->handle());
        body->listed_ = true;
        bodies_.push_back(body);
        movingChanged_ = true;
    });
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    body->world_ = nullptr;
    runUnlocked([this, body = RefPtr<PhysicsBody>(body)] {
        if (!contains(body.get())) return;
        cpSpaceRemoveShape(space_, body->getShape()->handle());
        cpSpaceRemoveBody(space_, body->handle());
        bodiesLeft_ = true;
        movingChanged_ = true;
    });
}

} // namespace engine
