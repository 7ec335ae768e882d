#include "engine/core/Follow.h"

#include "engine/core/Director.h"

#include <algorithm>

namespace engine {

Follow* Follow::create(Node* followed, const Rect& boundary) {
    return createAutoreleased<Follow>(followed, boundary);
}

bool Follow::init(Node* followed, const Rect& boundary) {
    followed_ = followed;
    boundary_ = boundary;
    return followed != nullptr;
}

namespace {
// The node's coordinate along one axis: centred on `target`, clamped so that [low, high]
// still covers [0, screen]. A boundary smaller than the screen is centred.
float clampedAxis(float target, float screen, float low, float high) {
    float wanted = screen / 2 - target;
    float min = screen - high, max = -low;
    if (min > max) return (min + max) / 2;
    return std::clamp(wanted, min, max);
}
} // namespace

void Follow::step(float) {
    Vec2 target = followed_->getPosition();
    Size screen = Director::instance().getVisibleSize();
    if (boundary_.size.width <= 0 && boundary_.size.height <= 0) {
        target_->setPosition(Vec2(screen.width / 2, screen.height / 2) - target);
        return;
    }
    target_->setPosition(
        clampedAxis(target.x, screen.width, boundary_.getMinX(), boundary_.getMaxX()),
        clampedAxis(target.y, screen.height, boundary_.getMinY(), boundary_.getMaxY()));
}

bool Follow::isDone() const {
    return !followed_->isRunning();
}

} // namespace engine
