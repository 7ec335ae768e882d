/*
 * Turns progress into a frame index and puts that frame on the sprite only when the index changes.
 * Starting finds the sprite and remembers its frame, and stopping gives that frame back if the
 * animation asks for it.
 */
#include "engine/core/Animate.h"

#include "engine/core/Log.h"
#include "engine/core/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

Animate* Animate::create(Animation* animation) {
    return createAutoreleased<Animate>(animation);
}

bool Animate::init(Animation* animation) {
    if (!animation) return false;
    animation_ = animation;
    float frames = static_cast<float>(animation->getFrameCount());
    // Four frames at 0.1 seconds, played twice, last 0.8 seconds. The duration is fixed here, so a
    // delay set on the animation later does not change it.
    return initWithDuration(frames * animation->getDelayPerUnit() * animation->getLoops());
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    if (!sprite_) logError("Animate needs a sprite to run on");
    originalFrame_ = sprite_ ? sprite_->getSpriteFrame() : nullptr;
    // No frame has this index, so the first update always sets one.
    shown_ = animation_->getFrameCount();
}

void Animate::stop() {
    if (sprite_ && animation_->getRestoreOriginalFrame())
        sprite_->setSpriteFrame(originalFrame_.get());
    sprite_ = nullptr;
    originalFrame_ = nullptr;
    ActionInterval::stop();
}

void Animate::update(float progress) {
    size_t count = animation_->getFrameCount();
    if (!sprite_ || count == 0) return;
    // At the end the formula below would wrap round to frame 0, so the last frame is chosen
    // directly.
    size_t index = count - 1;
    if (progress < 1) {
        // With 4 frames and 2 loops, progress 0.625 gives position 5, which is frame 1 of the
        // second round.
        double position = std::floor(double(progress) * double(count) * animation_->getLoops());
        index = static_cast<size_t>(std::max(position, 0.0)) % count;
    }
    if (index == shown_) return;
    shown_ = index;
    sprite_->setSpriteFrame(animation_->getFrames()[index].get());
}

} // namespace engine
