#pragma once
// Plays an animation on a sprite: over frames x delay x loops seconds it shows each frame in
// turn, ending on the last one.
#include "engine/core/Action.h"
#include "engine/core/Animation.h"

namespace engine {

class Sprite;

class Animate : public ActionInterval {
  public:
    // nullptr for a null animation.
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    // A target that is not a sprite is logged and left alone.
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;
    Animation* getAnimation() const { return animation_.get(); }

  private:
    RefPtr<Animation> animation_;
    Sprite* sprite_ = nullptr;
    RefPtr<SpriteFrame> originalFrame_;
    size_t shown_ = 0; // index of the frame on the sprite, or the frame count before the first
};

} // namespace engine
