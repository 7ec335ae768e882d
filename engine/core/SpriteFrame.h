#pragma once
// A named region of a texture, as a sheet description gives it: the rectangle in the texture,
// whether it is stored turned, and the trimmed offset within the original picture.
#include "engine/core/Ref.h"
#include "engine/core/Texture.h"
#include "engine/core/Types.h"

namespace engine {

class SpriteFrame : public Ref {
  public:
    // rect: pixels in the texture, top-left origin, unrotated size; offset: centre of the
    // trimmed rectangle relative to the centre of the original picture (y up);
    // originalSize: the untrimmed picture size.
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated = false,
                               const Vec2& offset = {}, const Size& originalSize = {});
    bool init(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
              const Size& originalSize);

    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }

  private:
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

} // namespace engine
