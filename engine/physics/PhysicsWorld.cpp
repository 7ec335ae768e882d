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

cpBool onContactBegin(cpArbiter* arbiter, cpSpace*, cpDataPointer world) {
    CP_ARBITER_GET_SHAPES(arbiter, a, b);
    // Static bodies moved by their nodes neither push nor report each other.
    if (!isDynamic(a) && !isDynamic(b)) return cpFalse;
    PhysicsContact contact(static_cast<PhysicsShape*>(cpShapeGetUserData(a)),
                           static_cast<PhysicsShape*>(cpShapeGetUserData(b)));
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
        cpSpaceRemoveShape(space_, body->getShape()->handle());
        cpSpaceRemoveBody(space_, body->handle());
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
    for (PhysicsBody* body : movingBodies())
        body->beforeStep(dt);
    cpSpaceStep(space_, dt);
    for (auto& change : std::exchange(pending_, {}))
        change();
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
    bool collide = true;
    for (auto& listener : EventDispatcher::instance().listenersOf<EventListenerPhysicsContact>())
        if (listener->isLive() && listener->onContactBegin && !listener->onContactBegin(contact))
            collide = false;
    return collide;
}

void PhysicsWorld::runUnlocked(std::function<void()> change) {
    if (cpSpaceIsLocked(space_))
        pending_.push_back(std::move(change));
    else
        change();
}

void PhysicsWorld::addBody(PhysicsBody* body) {
    body->world_ = this;
    runUnlocked([this, body = RefPtr<PhysicsBody>(body)] {
        cpSpaceAddBody(space_, body->handle());
        cpSpaceAddShape(space_, body->getShape()->handle());
        bodies_.push_back(body);
        movingChanged_ = true;
    });
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    body->world_ = nullptr;
    runUnlocked([this, body = RefPtr<PhysicsBody>(body)] {
        if (cpBodyGetSpace(body->handle()) != space_) return;
        cpSpaceRemoveShape(space_, body->getShape()->handle());
        cpSpaceRemoveBody(space_, body->handle());
        std::erase(bodies_, body);
        movingChanged_ = true;
    });
}

} // namespace engine
