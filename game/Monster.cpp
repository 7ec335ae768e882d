/*
 * Builds an enemy sprite from its map values and sends it back and forth between two ends until it
 * is stomped. init works out both ends and their midpoint, places the monster on the second end
 * and starts a repeating patrol towards the first. At each end turnCheck compares the position
 * with the midpoint to choose the facing. death answers a stomp according to the type derived from
 * the name.
 */
#include "game/Monster.h"

#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/physics/PhysicsBody.h"
#include "game/FrameName.h"
#include "game/Kinds.h"
#include "game/LoopedAnimation.h"
#include "game/StaticBody.h"

#include <cmath>
#include <cstdlib>

using namespace engine;

namespace {

int typeByName(const std::string& name) {
    if (name == "barnacle" || name == "poker") return MONSTER_UNKILLABLE;
    if (name == "snail") return MONSTER_SHELLED;
    return MONSTER_DIES;
}

// 50 units per second over the truncated distance.
float legDuration(float from, float to) {
    // From 100 to 350.9 the distance truncates to 250, which gives 5 seconds. The order of the
    // ends does not matter.
    return static_cast<float>(std::abs(static_cast<int>(from - to))) * 0.02f;
}

} // namespace

Monster* Monster::create(float x, float y, std::string name, bool horizontal, float from, float to,
                         int tag, int mapHeight) {
    return createAutoreleased<Monster>(x, y, std::move(name), horizontal, from, to, tag, mapHeight);
}

bool Monster::init(float x, float y, std::string name, bool alongX, float from, float to, int tag,
                   int mapHeight) {
    monsterName = std::move(name);
    horizontal = alongX;
    if (!Sprite::init()) return false;
    setSpriteFrame(frameName("%s1.png", monsterName));
    type = typeByName(monsterName);
    const Size size = getContentSize();
    Vec2 start(x + size.width / 2, y + size.height);
    Vec2 a, b;
    if (horizontal) {
        a = {from + size.width / 2, start.y};
        b = {to + size.width / 2, start.y};
    } else {
        // Vertical ends are measured down from the top of the map: with a height of 640, an end at
        // 100 lies at y 540.
        a = {start.x, static_cast<float>(mapHeight) - from};
        b = {start.x, static_cast<float>(mapHeight) - to};
    }
    centre = {(a.x + b.x) / 2, (a.y + b.y) / 2};
    setAnchorPoint({0.5f, 0});
    // The patrol's first leg runs to a, so the monster has to begin at b. The midpoint must be set
    // before turnCheck reads it.
    setPosition(b);
    turnCheck(); // faces the way of its first leg
    setTag(tag);
    if (PhysicsBody* body = staticBody(size, CONTACT_MONSTER, tag, defaultBodyMaterial))
        setPhysicsBody(body);
    runAnimationForever(this, monsterName);
    patrol(a, b, legDuration(from, to));
    return true;
}

void Monster::patrol(Vec2 a, Vec2 b, float legSeconds) {
    auto turn = [this] { turnCheck(); };
    runAction(RepeatForever::create(
        Sequence::create(MoveTo::create(legSeconds, a), CallFunc::create(turn),
                         MoveTo::create(legSeconds, b), CallFunc::create(turn))));
}

void Monster::turnCheck() {
    // At the right-hand end the picture stays unflipped for the leg to the left; at the left-hand
    // end it is flipped.
    if (horizontal) setFlippedX(centre.x > getPositionX());
}

bool Monster::death() {
    switch (type) {
    case MONSTER_DIES: {
        // Without its body the falling sprite no longer takes part in contacts. The patrol has to
        // stop before the fall starts, as stopAllActions would end the fall too.
        if (auto* body = getPhysicsBody()) body->removeFromWorld();
        stopAllActions();
        setSpriteFrame(frameName("%sDeath.png", monsterName));
        runAction(Sequence::create(MoveTo::create(1.0f, getPosition() - Vec2(0, 400)),
                                   RemoveSelf::create()));
        return true;
    }
    case MONSTER_SHELLED:
        stopAllActions();
        setSpriteFrame(frameName("%sShell.png", monsterName));
        // The shell stays where it was stomped, and the next stomp takes the branch above and
        // kills it.
        type = MONSTER_DIES;
        return false;
    default:
        return false;
    }
}
