/*
 * Keeps the player's progress and switches in the UserDefault store, and adds small helpers for
 * time text, one-off animations and touch coordinates. The numeric getters read through
 * savedInRange(), so a damaged value turns into a default before the game sees it.
 * saveCompletion() bundles what a finished level changes, while init() copies the saved sound
 * switch into SoundGame::isSound.
 */
#include "game/Definition.h"

#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/Animate.h"
#include "engine/core/AnimationCache.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"
#include "engine/core/UserDefault.h"
#include "game/SoundGame.h"

#include <climits>
#include <cstdio>

using namespace engine;

float Definition::scaleX = 1.0f;

namespace {
UserDefault& store() {
    return UserDefault::instance();
}

constexpr int lastLevel = 30;

// The stored value of `key`, or `fallback` when none is stored or it lies outside low..high.
int savedInRange(const std::string& key, int fallback, int low, int high) {
    int value = store().getIntegerForKey(key, fallback);
    // A value out of range is replaced, not clamped: a stored currLevel of 45 reads as 1, not as
    // 31.
    return value < low || value > high ? fallback : value;
}

std::string starKey(int level) {
    char key[32];
    // Level 7 gives "starLevel7". Existing saves use these keys, so another format would lose
    // their stars.
    std::snprintf(key, sizeof key, "%s%d", "starLevel", level);
    return key;
}

std::string twoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, value <= 9 ? "0%d" : "%d", value);
    return text;
}
} // namespace

// Completing the last level stores the one after it.
int Definition::getCurrLevel() {
    return savedInRange("currLevel", 1, 1, lastLevel + 1);
}
void Definition::setCurrLevel(int level) {
    store().setIntegerForKey("currLevel", level);
}
int Definition::getStar(int level) {
    return savedInRange(starKey(level), 0, 0, 3);
}
// Overwrites the stored value and can lower it, unlike saveCompletion().
void Definition::setStar(int level, int stars) {
    store().setIntegerForKey(starKey(level), stars);
}
int Definition::getTotalCoin() {
    return savedInRange("totalcoin", 0, 0, INT_MAX);
}
void Definition::setAddCoin(int amount) {
    store().addToIntegerForKey("totalcoin", amount, 0, INT_MAX);
}
void Definition::saveCompletion(int level, int coins, int stars) {
    store().writeTogether([&] {
        // Raising protects progress when an early level is replayed: finishing level 3 with 12
        // stored asks for 4 and leaves 12. Level 30 asks for 31, which is why the limit is
        // lastLevel + 1.
        store().raiseIntegerForKey("currLevel", level + 1, 1, lastLevel + 1);
        setAddCoin(coins);
        if (stars >= 1) store().raiseIntegerForKey(starKey(level), stars, 0, 3);
    });
}
void Definition::keepUnsaved() {
    store().retryUnsaved();
}
bool Definition::IsSound() {
    return store().getBoolForKey("isSound", true);
}
// Changes the store alone; SoundGame::isSound keeps its value until it is set separately.
void Definition::setSound(bool on) {
    store().setBoolForKey("isSound", on);
}

bool Definition::isHelpShown() {
    return store().getBoolForKey("helpShown", false);
}

void Definition::setHelpShown() {
    store().setBoolForKey("helpShown", true);
}

const std::string& Definition::saveNotice() {
    return store().notice();
}

std::string Definition::getTime(int seconds) {
    // 3725 seconds give 1 hour and a rest of 125, which is 2 minutes and 5 seconds: "01 : 02 :
    // 05".
    int hours = seconds / 3600;
    int rest = seconds % 3600;
    char text[64];
    std::snprintf(text, sizeof text, "%s : %s : %s", twoDigits(hours).c_str(),
                  twoDigits(rest / 60).c_str(), twoDigits(rest % 60).c_str());
    return text;
}

void Definition::init() {
    SoundGame::isSound = IsSound();
}

void Definition::addAnimationInNode(Node* node, const std::string& name, float x, float y) {
    Sprite* sprite = Sprite::create();
    sprite->setPosition(x, y);
    sprite->runAction(Sequence::create(
        Animate::create(AnimationCache::instance().getAnimation(name)), RemoveSelf::create()));
    node->addChild(sprite, 100);
}

Vec2 Definition::convertCoordinate(const Vec2& point) {
    return Director::instance().convertToGL(point);
}
