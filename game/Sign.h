#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Sprite.h"
#include "game/SignBubble.h"

#include <string>

// A wooden sign of the level (item code 10) that tells the player what to do: while the
// ghost is in its reading area (under its bubble, from the sign's foot to a jump above it) its
// text shows in a bubble above it, kept clear of the HUD; a moment after the ghost has gone
// the bubble fades out.
class Sign : public engine::Sprite {
  public:
    static Sign* create(float x, float y, std::string text);
    Sign(float x, float y, std::string text);

    const std::string& getText() const { return text; }
    SignBubble* getBubble() const { return bubble.get(); }
    // In the sign's parent, the map.
    engine::Rect readingArea() const;
    // Watches the ghost, every frame.
    void update(float dt) override;

  private:
    void placeBubble();

    std::string text;
    engine::RefPtr<SignBubble> bubble;
    float secondsAway = 0;
};
