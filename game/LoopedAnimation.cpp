/*
 * Looks up an animation by name in the shared cache and repeats it on a sprite without end, or
 * logs the name and returns if the lookup fails.
 */
#include "game/LoopedAnimation.h"

#include "engine/core/ActionsComposite.h"
#include "engine/core/Animate.h"
#include "engine/core/AnimationCache.h"
#include "engine/core/Log.h"

using namespace engine;

void runAnimationForever(Sprite* sprite, const std::string& name) {
    Animation* animation = AnimationCache::instance().getAnimation(name);
    if (!animation) {
        logError("animation \"%s\" not found", name.c_str());
        return;
    }
    sprite->runAction(RepeatForever::create(Animate::create(animation)));
}
