/*
 * Runs the player character: reload() puts it into play with a fresh body, playSkill() starts
 * timed skills, and death() plays the end and reports gameOver(true) to the delegate. Each skill
 * has its own scheduled timer and counter, so different skills can overlap; the timer method
 * switches the effect off when the count is full. Once dying is set, new skills are refused until
 * the next reload().
 */
#include "game/Ghost.h"

#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Animate.h"
#include "engine/core/AnimationCache.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/tmx/TMXTiledMap.h"
#include "game/PlayScene.h"

using namespace engine;

namespace {
constexpr int skillTicks = 200;
constexpr float skillInterval = 0.05f;
// The tag lets the glow be stopped by itself while the running animation goes on.
constexpr int nonstopTintTag = 444;
constexpr int runningAnimationTag = 445;
const Color3B white{255, 255, 255};
const Color3B red{255, 0, 0};
const Color3B magenta{255, 0, 255};
const Color3B yellow{255, 255, 0};

Animate* cachedAnimation(const char* name) {
    return Animate::create(AnimationCache::instance().getAnimation(name));
}
} // namespace

Ghost* Ghost::create(PlayScene* scene) {
    auto* ghost = new Ghost(scene);
    ghost->init();
    ghost->autorelease();
    return ghost;
}

Ghost::Ghost(PlayScene* scene) {
    setDelegate(scene);
}

bool Ghost::hasBody() const {
    auto* body = getPhysicsBody();
    // A body alone is not enough: death() takes it out of its world, and from then on this is
    // false.
    return body && body->getWorld();
}

void Ghost::reload(float x, float y) {
    // A restart while a skill, its glow or the death sequence still runs starts clean.
    stopSkills();
    stopAllActions();
    dying = false;
    Action* running = RepeatForever::create(cachedAnimation("anim_ghost"));
    running->setTag(runningAnimationTag);
    runAction(running);
    fastTick = nonstopTick = magnetTick = 0;
    speedMultiplier = 1;
    isMagnet = false;
    // A glow stopped halfway leaves the sprite tinted, so the colour is put back by hand.
    setColor(white);
    setVisible(true);

    PhysicsBody* body = PhysicsBody::createBox(Size(50, 70), defaultBodyMaterial);
    body->setRotationEnable(false);
    body->setContactTestBitmask(CONTACT_GHOST);
    setPhysicsBody(body);
    setPosition(x, y);
}

// Stops the timers and the glow but leaves speedMultiplier, isMagnet and the counters as they are;
// reload() resets those.
void Ghost::stopSkills() {
    unschedule(&Ghost::runFast);
    unschedule(&Ghost::runMagnet);
    unschedule(&Ghost::runNonstop);
    stopActionByTag(nonstopTintTag);
}

// Counts one tick of a skill; true when the skill has had its time, its counter then back at 0.
static bool skillEnds(int& tick) {
    // The test comes before the count: calls 1 to 200 raise the counter to 200 and call 201 ends
    // the skill, about 10 seconds at 0.05 each.
    if (tick == skillTicks) {
        tick = 0;
        return true;
    }
    ++tick;
    return false;
}

// Picking up a skill again at tick 150 sets its count back to 0, so it runs a full time from
// there. The result tells playSkill() not to switch the effect on twice, which for the glow would
// stack a second action.
bool Ghost::prolongs(void (Ghost::*timer)(float), int& tick) {
    bool running = isScheduled(timer);
    tick = 0;
    if (!running) schedule(timer, skillInterval);
    return running;
}

void Ghost::playSkill(TypeOfSkill skill) {
    if (dying) return;
    switch (skill) {
    case SKILL_FAST:
        if (!prolongs(&Ghost::runFast, fastTick)) speedMultiplier = 2;
        return;
    case SKILL_MAGNET:
        if (!prolongs(&Ghost::runMagnet, magnetTick)) isMagnet = true;
        return;
    case SKILL_NONSTOP:
        if (!prolongs(&Ghost::runNonstop, nonstopTick)) {
            Action* glow = RepeatForever::create(
                Sequence::create(TintTo::create(1, red), TintTo::create(1, white)));
            glow->setTag(nonstopTintTag);
            runAction(glow);
        }
        return;
    }
}

void Ghost::runFast(float) {
    if (skillEnds(fastTick)) {
        speedMultiplier = 1;
        unschedule(&Ghost::runFast);
    }
    leaveAfterImage(magenta);
}

void Ghost::runMagnet(float) {
    if (skillEnds(magnetTick)) {
        isMagnet = false;
        unschedule(&Ghost::runMagnet);
    }
    leaveAfterImage(yellow);
}

void Ghost::runNonstop(float) {
    if (!skillEnds(nonstopTick)) return;
    setColor(white);
    speedMultiplier = 1;
    stopActionByTag(nonstopTintTag);
    unschedule(&Ghost::runNonstop);
}

void Ghost::leaveAfterImage(const Color3B& color) {
    Sprite* image = Sprite::createWithSpriteFrameName("ghost1.png");
    image->setFlippedX(isFlippedX());
    image->setPosition(getPosition());
    image->setColor(color);
    image->runAction(Sequence::create(FadeOut::create(0.2f), RemoveSelf::create()));
    image->setName("GHOST");
    // Added to the tile map, not to the ghost, so the image stays behind as the ghost moves on. It
    // fades in 0.2 seconds and a new one comes every 0.05, which makes a trail of about four.
    getDelegate()->tileMap->addChild(image, 0);
}

void Ghost::death() {
    if (getDelegate()->isAttemptOver()) return;
    // Asked before stopSkills(), which unschedules the timer and would make the answer false.
    bool wasFast = isScheduled(&Ghost::runFast);
    stopAllActions();
    stopSkills();
    if (wasFast) getDelegate()->tileMap->removeChildByName("GHOST");
    setColor(white);
    if (auto* body = getPhysicsBody()) body->removeFromWorld();
    dying = true;
    getDelegate()->setTouchEnabled(false);
    // Started after stopAllActions(), which would otherwise cancel it. A reload() during the
    // sequence cancels it the same way, so no late gameOver(true) reaches the new attempt.
    runAction(Sequence::create(
        cachedAnimation("anim_ex_ghost"), CallFunc::create([this] { setVisible(false); }),
        DelayTime::create(1), CallFunc::create([this] { getDelegate()->gameOver(true); })));
}
