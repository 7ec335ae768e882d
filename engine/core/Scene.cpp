/*
 * Sizes a new scene to the director's visible area.
 */
#include "engine/core/Scene.h"

#include "engine/core/Director.h"

namespace engine {

bool Scene::init() {
    setContentSize(Director::instance().getVisibleSize());
    return true;
}

} // namespace engine
