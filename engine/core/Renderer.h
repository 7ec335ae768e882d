#pragma once
// What the scene graph needs of a renderer. Quads are given in a node's own space (y up) and
// mapped into design space by `transform`; the renderer maps design space onto its pixels.
#include "engine/core/Texture.h"
#include "engine/core/Types.h"

namespace engine {

struct TextureQuad {
    const Texture* texture = nullptr;
    Rect source;          // pixels in the texture, origin top-left
    bool rotated = false; // source stored turned 90 degrees clockwise in the texture
    bool flipX = false, flipY = false;
    Rect quad;     // where it lands in the node's space
    Color4B color; // tint (multiplied) and opacity
};

class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual void drawTexture(const TextureQuad& quad, const AffineTransform& transform) = 0;
    virtual void fillRect(const Rect& quad, const AffineTransform& transform, Color4B color) = 0;
    // Design-space rectangle that is on screen; nodes may skip what lies outside.
    virtual Rect visibleRect() const = 0;

    // A straight line `width` thick from `from` to `to` in a node's space: a thin filled
    // rectangle turned along the line.
    void drawLine(Vec2 from, Vec2 to, float width, const AffineTransform& transform,
                  Color4B color) {
        Vec2 along = to - from;
        float length = along.length();
        if (length == 0) return;
        float cosine = along.x / length, sine = along.y / length;
        AffineTransform onLine{cosine, sine, -sine, cosine, from.x, from.y};
        fillRect(Rect(0, -width / 2, length, width), transform * onLine, color);
    }
};

} // namespace engine
