/*
 * Fills a frame with its texture region and trim data, and settles the original size when the
 * caller gives none.
 */
#include "engine/core/SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    return createAutoreleased<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

bool SpriteFrame::init(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    texture_ = texture;
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    // Width 0 counts as no original size: a 20 x 10 rectangle then has an original size of 20 x
    // 10.
    originalSize_ = originalSize.width > 0 ? originalSize : rect.size;
    return texture != nullptr;
}

} // namespace engine
