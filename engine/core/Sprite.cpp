/*
 * Turns image files, cached frame names or ready frames into sprites, and draws a sprite's frame
 * within its content rectangle. The create functions here end in setSpriteFrame(), which holds the
 * frame and takes its original size as the content size. draw() uses that same size to place the
 * trimmed picture. A name the cache lacks is logged and gets a placeholder frame instead of null.
 */
#include "engine/core/Sprite.h"

#include "engine/core/Log.h"
#include "engine/core/Renderer.h"
#include "engine/core/SpriteFrameCache.h"

namespace engine {

namespace {
SpriteFrame* placeholderFrame(const std::string& name) {
    Texture* texture = Texture::createPlaceholder(name);
    return SpriteFrame::create(texture, Rect({}, texture->getContentSize()));
}

SpriteFrame* cachedFrame(const std::string& frameName) {
    if (SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(frameName))
        return frame;
    logError("sprite frame \"%s\" not found", frameName.c_str());
    return placeholderFrame(frameName);
}
} // namespace

Sprite* Sprite::create(const std::string& imageFile) {
    Texture* texture = TextureCache::instance().addImageInBackground(imageFile);
    return createWithSpriteFrame(SpriteFrame::create(texture, Rect({}, texture->getContentSize())));
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return createWithSpriteFrame(cachedFrame(frameName));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* sprite = create();
    sprite->initWithFrame(frame);
    return sprite;
}

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithFrame(SpriteFrame* frame) {
    setSpriteFrame(frame);
    return frame != nullptr;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    frame_ = frame;
    // With a null frame the sprite shrinks to the default Size and draw() returns early.
    setContentSize(frame ? frame->getOriginalSize() : Size());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    setSpriteFrame(cachedFrame(frameName));
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform, Color4B color) {
    if (!frame_ || color.a == 0) return;
    const Size& original = frame_->getOriginalSize();
    const Size& trimmed = frame_->getRect().size;
    Vec2 offset = frame_->getOffset();
    // Trimmed pictures sit inside the original rectangle, shifted by the frame's offset.
    float x = (original.width - trimmed.width) / 2 + offset.x;
    float y = (original.height - trimmed.height) / 2 + offset.y;
    // Mirroring happens within the original rectangle, not the trimmed one. With an original width
    // of 100, a trimmed width of 40 and offset 10, x is 30 + 10 = 40, and flipped it is 100 - 40 -
    // 40 = 20.
    if (flippedX_) x = original.width - x - trimmed.width;
    if (flippedY_) y = original.height - y - trimmed.height;
    TextureQuad quad;
    quad.texture = frame_->getTexture();
    quad.source = frame_->getRect();
    // The target rectangle below keeps the unrotated size; this flag tells the renderer that the
    // source is stored turned.
    quad.rotated = frame_->isRotated();
    quad.flipX = flippedX_;
    quad.flipY = flippedY_;
    quad.quad = Rect(x, y, trimmed.width, trimmed.height);
    quad.color = color;
    renderer.drawTexture(quad, transform);
}

} // namespace engine
