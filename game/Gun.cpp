/*
 * Places a gun from its map values, then runs a cycle in which the barrel swings, stops, fires
 * once and waits. The caller's isActive decides whether timerRotate does anything, and `tick`
 * tells which part of the cycle a pass belongs to. stepBarrel turns the barrel during the swing,
 * and fire aims along the rotation it left. A shot is a child of `mapNode`, so it flies on apart
 * from the gun.
 */
#include "game/Gun.h"

#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "game/Kinds.h"
#include "game/SoundGame.h"
#include "game/StaticBody.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

constexpr float kReach = 300;
constexpr int kFireTick = 100, kCycleEnd = 140;
constexpr float kShotRange = 800, kShotSeconds = 5;
// The aim converts degrees with this value of pi.
constexpr float kAimPi = 3.14f;

} // namespace

Gun* Gun::create(std::string name, float x, float y, int rotation, int rotate, Node* mapNode) {
    return createAutoreleased<Gun>(std::move(name), x, y, rotation, rotate, mapNode);
}

bool Gun::init(std::string name, float x, float y, int rotation, int rotate, Node* shotsNode) {
    if (!Sprite::init()) return false;
    mapNode = shotsNode;
    setSpriteFrame(name);
    log("GUN %s %f %f ROTATION %d ROTATE %d", name.c_str(), x, y, rotation, rotate);
    const Size size = getContentSize();
    if (rotate != 0) {
        setAnchorPoint({1, 0.5f}); // the barrel turns about the middle of its right edge
        setPosition(x + size.width, y + 1.5f * size.height);
    } else {
        setPosition(x + size.width / 2, y + 1.5f * size.height);
    }
    if (PhysicsBody* body = staticBody(size, CONTACT_BORDER, 0, defaultBodyMaterial))
        setPhysicsBody(body);
    setRotation(static_cast<float>(rotation));
    swing = rotate;
    minAngle = rotation - rotate;
    maxAngle = rotation + rotate;
    angle = rotation;
    schedule(&Gun::timerRotate, 0.01f);
    return true;
}

// Clamping p to the box gives the box's nearest point to it; inside the box that is p itself, at
// distance 0.
bool Gun::isActive(const Vec2& p) {
    Rect box = getBoundingBox();
    float nearestX = std::clamp(p.x, box.getMinX(), box.getMaxX());
    float nearestY = std::clamp(p.y, box.getMinY(), box.getMaxY());
    active = p.distance({nearestX, nearestY}) <= kReach;
    return active;
}

// Out of reach the cycle freezes where it stands and later goes on from there. After the first
// cycle `tick` runs from 1 to 140, as the reset to 0 is followed by the increment; the shot leaves
// at 100 and the barrel then rests until the reset.
void Gun::timerRotate(float) {
    if (!active) return;
    if (tick == kFireTick) {
        fire();
    } else if (tick > kFireTick) {
        if (tick == kCycleEnd) tick = 0;
    } else if (swing > 0) {
        stepBarrel();
    }
    ++tick;
}

// One degree towards the current limit; the angle turns one degree past each limit.
void Gun::stepBarrel() {
    if (turningDown) {
        --angle;
        if (angle < minAngle) turningDown = false;
    } else {
        ++angle;
        if (angle > maxAngle) turningDown = true;
    }
    setRotation(static_cast<float>(angle));
}

void Gun::fire() {
    float r = getRotation();
    Vec2 from = getPosition();
    float radians = r * kAimPi / 180;
    // Rotation 0 aims 800 to the left, and 90, being clockwise, almost straight up. Over 5 seconds
    // that is a speed of 160 a second.
    Vec2 target(from.x - kShotRange * std::cos(radians), from.y + kShotRange * std::sin(radians));
    Sprite* shot = Sprite::createWithSpriteFrameName("fire1.png");
    // With the half turn below, this anchor starts the picture half its width ahead of the gun's
    // position, in the direction of flight.
    shot->setAnchorPoint({-0.5f, 0.5f});
    const Size& size = shot->getContentSize();
    if (PhysicsBody* body =
            staticBody({size.width, size.height / 2}, CONTACT_HAZARD, 0, defaultBodyMaterial))
        shot->setPhysicsBody(body);
    shot->setPosition(from);
    shot->setRotation(r + 180);
    shot->runAction(Sequence::create(MoveTo::create(kShotSeconds, target), RemoveSelf::create()));
    mapNode->addChild(shot, 100);
    SoundGame::playFire();
}
