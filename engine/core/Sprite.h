#pragma once
// A node that shows a sprite frame. Its content size is the frame's original size; setting a
// new frame changes it.
#include "engine/core/Node.h"
#include "engine/core/SpriteFrame.h"

#include <string>

namespace engine {

class Sprite : public Node {
  public:
    // An empty sprite (no picture, zero size), e.g. to run an animation on.
    static Sprite* create() { return createAutoreleased<Sprite>(); }
    // A picture from an image file; a missing file gives the placeholder picture.
    static Sprite* create(const std::string& imageFile);
    // A frame from the sprite-frame cache; a missing name is logged and gives the placeholder.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);

    bool init() override;
    bool initWithFrame(SpriteFrame* frame);

    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedY() const { return flippedY_; }

  protected:
    void draw(Renderer& renderer, const AffineTransform& transform, Color4B color) override;

  private:
    RefPtr<SpriteFrame> frame_;
    bool flippedX_ = false, flippedY_ = false;
};

} // namespace engine
