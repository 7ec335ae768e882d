/*
 * Ties a Chipmunk body to a node and keeps the two in agreement. Around each step, beforeStep
 * gives a kinematic body the velocity that takes it to its node, and afterStep writes a dynamic
 * body's place back to its node. Both directions share nodeOffset, so they must stay exact
 * inverses. Entering a scene with a physics world adds the body there and leaving removes it,
 * while changes of type go through typeChanged so that they wait for a running step.
 */
#include "engine/physics/PhysicsBody.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

#include <chipmunk/chipmunk.h>

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180;

// Node rotation (degrees, clockwise) to body angle (radians, counter-clockwise) and back.
float toAngle(float degrees) {
    // The sign flips because the two sides turn opposite ways: 90 degrees clockwise is -pi/2.
    return -degrees * kRadiansPerDegree;
}
float toDegrees(double angle) {
    return static_cast<float>(-angle / kRadiansPerDegree);
}

// With y pointing up, (1, 0) turned by 90 degrees becomes (0, -1).
Vec2 turnedClockwise(Vec2 v, float degrees) {
    float radians = toAngle(degrees), c = std::cos(radians), s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Passes zero in place of the world's gravity, while damping and applied forces still act.
void updateVelocityWithoutGravity(cpBody* body, cpVect, cpFloat damping, cpFloat dt) {
    cpBodyUpdateVelocity(body, cpvzero, damping, dt);
}

// Gives nullptr when the node is in no scene, or when the scene's simulation is absent or not a
// PhysicsWorld.
PhysicsWorld* worldOf(const Node* node) {
    Scene* scene = node->getScene();
    return scene ? dynamic_cast<PhysicsWorld*>(scene->getSimulation()) : nullptr;
}

} // namespace

// Mass and moment start at 0 because they depend on the shape, which itself needs the body first;
// applyType fills them in.
PhysicsBody::PhysicsBody() : body_(cpBodyNew(0, 0)) {}

PhysicsBody::~PhysicsBody() {
    // The shape refers to the body, so it has to go first.
    shape_.reset();
    cpBodyFree(body_);
}

template <class Make> PhysicsBody* PhysicsBody::create(Make make, const Vec2& offset) {
    auto* body = new PhysicsBody();
    std::unique_ptr<PhysicsShape> shape = make(body, body->body_);
    if (!shape) {
        delete body;
        return nullptr;
    }
    body->shape_ = std::move(shape);
    body->offset_ = offset;
    // Needs shape_ in place, since mass comes from its material and area.
    body->applyType();
    body->autorelease();
    return body;
}

PhysicsBody* PhysicsBody::createBox(const Size& size, const PhysicsMaterial& material,
                                    const Vec2& offset) {
    return create([&](PhysicsBody* owner,
                      cpBody* body) { return PhysicsShape::box(owner, body, size, material); },
                  offset);
}

PhysicsBody* PhysicsBody::createCircle(float radius, const PhysicsMaterial& material,
                                       const Vec2& offset) {
    return create([&](PhysicsBody* owner,
                      cpBody* body) { return PhysicsShape::circle(owner, body, radius, material); },
                  offset);
}

PhysicsBody* PhysicsBody::createPolygon(const std::vector<Vec2>& points,
                                        const PhysicsMaterial& material, const Vec2& offset) {
    return create(
        [&](PhysicsBody* owner, cpBody* body) {
            return PhysicsShape::polygon(owner, body, points, material);
        },
        offset);
}

// ---------------------------------------------------------------- properties

void PhysicsBody::applyType() {
    // The dynamic setting wins; moving_ matters only for a body that is not dynamic.
    cpBodyType type = dynamic_  ? CP_BODY_TYPE_DYNAMIC
                      : moving_ ? CP_BODY_TYPE_KINEMATIC
                                : CP_BODY_TYPE_STATIC;
    if (cpBodyGetType(body_) != type) cpBodySetType(body_, type);
    if (world_) world_->movingChanged_ = true;
    if (!dynamic_) return;
    float density = shape_->getMaterial().density;
    // Runs after the type is set, because cpBodySetType resets mass and moment. With density 0, an
    // area of 200 gives a mass of 200.
    float mass = (density > 0 ? density : 1) * shape_->getArea();
    cpBodySetMass(body_, mass);
    cpBodySetMoment(body_, rotationEnabled_ ? shape_->getMoment(mass) : INFINITY);
}

void PhysicsBody::typeChanged() {
    if (!world_) return applyType();
    // Chipmunk forbids changing a body's type while its space is stepping, so the change is handed
    // to the world. The RefPtr keeps the body alive until it runs.
    world_->runUnlocked([self = RefPtr<PhysicsBody>(this)] { self->applyType(); });
}

void PhysicsBody::setDynamic(bool dynamic) {
    dynamic_ = dynamic;
    typeChanged();
}

void PhysicsBody::setRotationEnable(bool enable) {
    rotationEnabled_ = enable;
    typeChanged();
}

void PhysicsBody::setGravityEnable(bool enable) {
    gravityEnabled_ = enable;
    cpBodySetVelocityUpdateFunc(body_,
                                enable ? cpBodyUpdateVelocity : updateVelocityWithoutGravity);
}

void PhysicsBody::setVelocity(const Vec2& velocity) {
    cpBodySetVelocity(body_, cpv(velocity.x, velocity.y));
}

Vec2 PhysicsBody::getVelocity() const {
    cpVect v = cpBodyGetVelocity(body_);
    return {static_cast<float>(v.x), static_cast<float>(v.y)};
}

void PhysicsBody::setPositionOffset(const Vec2& offset) {
    offset_ = offset;
    onNodeMoved();
}

void PhysicsBody::setRotationOffset(float degrees) {
    rotationOffset_ = degrees;
    onNodeMoved();
}

Vec2 PhysicsBody::getPosition() const {
    cpVect p = cpBodyGetPosition(body_);
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

float PhysicsBody::getRotation() const {
    return toDegrees(cpBodyGetAngle(body_));
}

// ---------------------------------------------------------------- where the node is

// From the node's position to the body's, for the node turned by `rotation` degrees.
Vec2 PhysicsBody::nodeOffset(float rotation) const {
    const Size& size = node_->getContentSize();
    Vec2 anchor = node_->getAnchorPointInPoints();
    // The way from anchor to picture centre: a 100x50 node anchored at its lower left corner gives
    // (50, 25) at scale 1. The position offset is added after scaling, so it turns with the node
    // but is not stretched.
    Vec2 centre{(size.width / 2 - anchor.x) * node_->getScaleX(),
                (size.height / 2 - anchor.y) * node_->getScaleY()};
    return turnedClockwise(centre + offset_, rotation);
}

Vec2 PhysicsBody::targetPosition() const {
    return node_->getPosition() + nodeOffset(node_->getRotation());
}

float PhysicsBody::targetAngle() const {
    return toAngle(node_->getRotation() + rotationOffset_);
}

void PhysicsBody::placeAtNode() {
    if (!node_) return;
    Vec2 p = targetPosition();
    cpBodySetPosition(body_, cpv(p.x, p.y));
    cpBodySetAngle(body_, targetAngle());
}

void PhysicsBody::beforeStep(float dt) {
    if (!node_ || dynamic_ || !moving_) return;
    // Sweep to where the node is now, so that what stands on the body rides along.
    Vec2 target = targetPosition();
    cpVect p = cpBodyGetPosition(body_);
    // Velocity is distance over time, so 6 units in a step of 0.02 s needs 300 per second. dt must
    // not be 0.
    cpBodySetVelocity(body_, cpv((target.x - p.x) / dt, (target.y - p.y) / dt));
    // Takes the shorter way round: from 350 to 10 degrees the difference of -340 becomes 20, so
    // the body does not spin back almost a full turn.
    double turn = std::remainder(targetAngle() - cpBodyGetAngle(body_), 2 * std::numbers::pi);
    cpBodySetAngularVelocity(body_, turn / dt);
}

void PhysicsBody::afterStep() {
    if (!node_ || !dynamic_) return;
    // Undoes targetAngle by taking the rotation offset off again. A body that may not turn leaves
    // the node's own rotation alone.
    float rotation = rotationEnabled_ ? toDegrees(cpBodyGetAngle(body_)) - rotationOffset_
                                      : node_->getRotation();
    node_->setTransformFromBody(getPosition() - nodeOffset(rotation), rotation);
}

// ---------------------------------------------------------------- node hooks

void PhysicsBody::onAttach(Node* node) {
    node_ = node;
    placeAtNode();
}

void PhysicsBody::onDetach() {
    onExit();
    node_ = nullptr;
}

void PhysicsBody::onEnter() {
    PhysicsWorld* world = worldOf(node_);
    // A body taken out by removeFromWorld stays out, and one already in a world is not added
    // twice.
    if (removed_ || world_ || !world) return;
    // The node may have moved while the body was outside, so the body is placed before it joins.
    placeAtNode();
    world->addBody(this);
}

void PhysicsBody::onExit() {
    if (world_) world_->removeBody(this);
}

void PhysicsBody::removeFromWorld() {
    // Set before leaving, so that a later onEnter does not bring the body back.
    removed_ = true;
    onExit();
}

bool PhysicsBody::isAtNode() const {
    Vec2 target = targetPosition();
    cpVect p = cpBodyGetPosition(body_);
    // Exact comparison is meant for a body that placeAtNode put there: an unchanged node yields
    // the same numbers again.
    return p.x == target.x && p.y == target.y && cpBodyGetAngle(body_) == targetAngle();
}

void PhysicsBody::onNodeMoved() {
    if (!node_) return;
    // A dynamic body, or one outside a world, jumps straight to the node instead of sweeping.
    if (dynamic_ || !world_) return placeAtNode();
    // A change that leaves the body where it is (a new picture of the same size) keeps it static.
    if (moving_ || isAtNode()) return; // a mover: the next step sweeps it there
    // The first real move of a static body makes it kinematic. It is not moved here; beforeStep
    // carries it over in the steps that follow.
    moving_ = true;
    typeChanged();
}

} // namespace engine
