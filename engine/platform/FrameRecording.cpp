/*
 * Keeps a frame's draw calls as values, so that two frames can be compared call by call and one
 * replayed later on another renderer. Textured quads and filled rectangles share one record, in
 * which a null texture marks a fill. begin() starts each frame; without it, new calls would pile
 * up behind the old ones.
 */
#include "engine/platform/FrameRecording.h"

namespace engine {

namespace {
bool sameTransform(const AffineTransform& x, const AffineTransform& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

bool sameQuad(const TextureQuad& x, const TextureQuad& y) {
    return x.texture == y.texture && x.source == y.source && x.rotated == y.rotated &&
           x.flipX == y.flipX && x.flipY == y.flipY && x.quad == y.quad && x.color == y.color;
}
} // namespace

void FrameRecording::begin(const Rect& visible) {
    calls_.clear();
    visible_ = visible;
}

void FrameRecording::drawTexture(const TextureQuad& quad, const AffineTransform& transform) {
    if (!quad.texture) return; // draws nothing
    // Holding a reference changes no pixels: the texture only lives on.
    calls_.push_back({const_cast<Texture*>(quad.texture), quad, transform});
}

void FrameRecording::fillRect(const Rect& quad, const AffineTransform& transform, Color4B color) {
    TextureQuad fill;
    fill.quad = quad;
    fill.color = color;
    calls_.push_back({nullptr, fill, transform});
}

void FrameRecording::replay(Renderer& target) const {
    for (const Call& call : calls_) {
        if (call.texture)
            target.drawTexture(call.quad, call.transform);
        else
            target.fillRect(call.quad.quad, call.transform, call.quad.color);
    }
}

bool FrameRecording::Call::operator==(const Call& other) const {
    return texture == other.texture && sameQuad(quad, other.quad) &&
           sameTransform(transform, other.transform);
}

bool FrameRecording::operator==(const FrameRecording& other) const {
    return visible_ == other.visible_ && calls_ == other.calls_;
}

bool FrameRecording::forEachChange(const FrameRecording& last, const CallPlace& changed) const {
    // Calls are paired by index, so with different counts there is no telling which places
    // changed.
    if (visible_ != last.visible_ || calls_.size() != last.calls_.size()) return false;
    for (size_t i = 0; i < calls_.size(); ++i) {
        const Call &now = calls_[i], &before = last.calls_[i];
        if (now == before) continue;
        // A quad that moved uncovers pixels where it was and covers others where it is now, so one
        // differing call reports two places, the old one first.
        changed(before.quad.quad, before.transform);
        changed(now.quad.quad, now.transform);
    }
    return true;
}

} // namespace engine
