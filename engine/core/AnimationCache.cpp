/*
 * Keeps one shared table of named animations, holding a reference to each.
 */
#include "engine/core/AnimationCache.h"

#include "engine/core/Log.h"

namespace engine {

AnimationCache& AnimationCache::instance() {
    static AnimationCache cache;
    return cache;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (animation) animations_[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    if (it != animations_.end()) return it->second.get();
    // insert reports true only for a name not yet in the set, so a lookup repeated every frame
    // logs once.
    if (reportedMissing_.insert(name).second)
        logError("no animation is named \"%s\"", name.c_str());
    return nullptr;
}

} // namespace engine
