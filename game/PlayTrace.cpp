/*
 * Builds a JSON snapshot of the play scene by joining strings. state() finds the scene, writes its
 * counters and then appends the fragments its helpers return, so a fragment's leading comma or
 * missing brace is part of the joint. Nothing is stored between calls: each one reads the live
 * nodes. Strings go in without escaping, which works because the only ones written are literals
 * from this code.
 */
#include "game/PlayTrace.h"

#include "engine/core/Director.h"
#include "engine/physics/PhysicsBody.h"
#include "game/Brick.h"
#include "game/Ghost.h"
#include "game/Gift.h"
#include "game/Gun.h"
#include "game/Monster.h"
#include "game/PlayScene.h"
#include "game/Sign.h"

#include <cmath>
#include <cstdio>

using namespace engine;

namespace {
// JSON has no NaN or infinity: those are null.
std::string num(float value) {
    if (!std::isfinite(value)) return "null";
    char text[32];
    // Six significant digits: 1234.567 becomes 1234.57. The longest results, such as -3.40282e+38,
    // fit the buffer.
    std::snprintf(text, sizeof text, "%.6g", double(value));
    return text;
}

std::string flag(bool value) {
    return value ? "true" : "false";
}

// Looks only at the direct children of the running scene and takes the first match; a play scene
// nested deeper would give null.
PlayScene* runningPlayScene() {
    Scene* scene = Director::instance().getRunningScene();
    if (!scene) return nullptr;
    for (Node* child : scene->getChildren())
        if (auto* play = dynamic_cast<PlayScene*>(child)) return play;
    return nullptr;
}

std::string ghostState(const Ghost& g) {
    // Stays at its default when the ghost has no physics body, so vx and vy are written either
    // way.
    Vec2 velocity;
    if (auto* body = g.getPhysicsBody()) velocity = body->getVelocity();
    return "{\"x\":" + num(g.getPositionX()) + ",\"y\":" + num(g.getPositionY()) +
           ",\"vx\":" + num(velocity.x) + ",\"vy\":" + num(velocity.y) +
           ",\"visible\":" + flag(g.isVisible()) + ",\"flipX\":" + flag(g.isFlippedX()) +
           ",\"body\":" + flag(g.hasBody()) +
           ",\"speedMultiplier\":" + std::to_string(g.speedMultiplier) +
           ",\"isMagnet\":" + flag(g.isMagnet) + "}";
}

// The kept best in frames (or null) and the rival while it shows.
std::string raceState(const Race& race) {
    std::string out = ",\"best\":" + (race.best() ? std::to_string(*race.best()) : "null");
    if (const Sprite* rival = race.shownRival())
        out += ",\"rival\":{\"x\":" + num(rival->getPositionX()) +
               ",\"y\":" + num(rival->getPositionY()) + "}";
    return out;
}

// Returns the quoted class name, for some classes followed by one more key and value, so the
// result must be placed right after the "class" key. A gift of type 3 gives "Gift","kind":3.
std::string objectClass(Node* node) {
    if (auto* gift = dynamic_cast<Gift*>(node))
        return "\"Gift\",\"kind\":" + std::to_string(gift->getType());
    if (auto* brick = dynamic_cast<Brick*>(node))
        return "\"Brick\",\"code\":" + std::to_string(brick->getType());
    if (dynamic_cast<Monster*>(node)) return "\"Monster\"";
    if (dynamic_cast<Gun*>(node)) return "\"Gun\"";
    if (auto* sign = dynamic_cast<Sign*>(node))
        return "\"Sign\",\"bubble\":" + std::to_string(sign->getBubble()->getOpacity());
    // Must come after the Sign test: a Sign is a Sprite too and would be reported as a plain one.
    if (dynamic_cast<Sprite*>(node)) return "\"Sprite\"";
    return "\"Node\"";
}

std::string objectsState(const PlayScene& play) {
    std::string list;
    if (!play.tileMap) return list;
    for (Node* child : play.tileMap->getChildren()) {
        if (child->getTag() == Node::INVALID_TAG) continue;
        // Tests the list, not the position in the loop, since skipped children must not leave a
        // comma behind.
        if (!list.empty()) list += ',';
        list += "{\"tag\":" + std::to_string(child->getTag()) + ",\"class\":" + objectClass(child) +
                ",\"x\":" + num(child->getPositionX()) + ",\"y\":" + num(child->getPositionY()) +
                ",\"visible\":" + flag(child->isVisible()) + "}";
    }
    return list;
}
} // namespace

std::string PlayTrace::state(bool objects) {
    PlayScene* play = runningPlayScene();
    // The ghost is not reached through the scene, so it needs its own check before it is
    // dereferenced below.
    if (!play || !ghost) return "";
    const PlayScene& p = *play;
    std::string out =
        "{\"level\":" + std::to_string(p.level) + ",\"tickCount\":" + std::to_string(p.tickCount) +
        ",\"coinCount\":" + std::to_string(p.coinCount) +
        ",\"keyCount\":" + std::to_string(p.keyCount) +
        ",\"chestCount\":" + std::to_string(p.chestCount) +
        ",\"lifeCount\":" + std::to_string(p.lifeCount) +
        ",\"jumpCount\":" + std::to_string(p.jumpCount) +
        ",\"moveStep\":" + std::to_string(p.moveStep) +
        ",\"coinTarget\":" + std::to_string(p.coinTarget) +
        ",\"tagCounter\":" + std::to_string(p.tagCounter) +
        ",\"touchId\":" + std::to_string(p.touchId) + ",\"playOn\":" + flag(p.isPlayOn()) +
        ",\"checkPoint\":[" + num(p.checkPoint.x) + "," + num(p.checkPoint.y) +
        "],\"ghost\":" + ghostState(*ghost) + raceState(p.race());
    if (objects) out += ",\"objects\":[" + objectsState(p) + "]";
    return out + "}";
}
