#pragma once
// A textured quad worked out in pixels: where its corners land on screen and which texture
// pixels they show. Shared by the renderers.
#include "engine/core/Renderer.h"

namespace engine {

// Design space (y up, origin bottom-left) onto pixels (y down, origin top-left).
inline AffineTransform designToPixels(float scale, int pixelHeight) {
    return {scale, 0, 0, -scale, 0, float(pixelHeight)};
}

// The design-space rectangle that a picture of pixelWidth x pixelHeight shows when design
// space is `designHeight` units high (its pixel size when that height is unknown).
inline Rect visibleDesignRect(int pixelWidth, int pixelHeight, float designHeight) {
    float scale = designHeight > 0 && pixelHeight > 0 ? float(pixelHeight) / designHeight : 1;
    return Rect(0, 0, float(pixelWidth) / scale, float(pixelHeight) / scale);
}

// A box of whole pixels, from (x0, y0) up to but not including (x1, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    bool contains(const PixelBox& b) const {
        return x0 <= b.x0 && y0 <= b.y0 && x1 >= b.x1 && y1 >= b.y1;
    }
    bool operator==(const PixelBox&) const = default;
};

struct PixelQuad {
    // Bottom-left, bottom-right, top-right, top-left of the quad in its node's space.
    Vec2 corners[4];
    Vec2 texels[4];
};

// `toPixels` maps the quad's node space to pixels. A turned source (stored 90 degrees
// clockwise) is read turned back; flips mirror the picture as it is shown.
inline PixelQuad pixelQuad(const TextureQuad& quad, const AffineTransform& toPixels) {
    const Rect& r = quad.quad;
    const Vec2 corners[4] = {{r.getMinX(), r.getMinY()},
                             {r.getMaxX(), r.getMinY()},
                             {r.getMaxX(), r.getMaxY()},
                             {r.getMinX(), r.getMaxY()}};
    // Picture coordinates of the corners (v runs down the picture).
    constexpr float pictureU[4] = {0, 1, 1, 0}, pictureV[4] = {1, 1, 0, 0};
    const Rect& s = quad.source;
    PixelQuad out;
    for (int i = 0; i < 4; ++i) {
        out.corners[i] = toPixels.apply(corners[i]);
        float u = quad.flipX ? 1 - pictureU[i] : pictureU[i];
        float v = quad.flipY ? 1 - pictureV[i] : pictureV[i];
        out.texels[i] =
            quad.rotated
                ? Vec2(s.getMinX() + (1 - v) * s.size.height, s.getMinY() + u * s.size.width)
                : Vec2(s.getMinX() + u * s.size.width, s.getMinY() + v * s.size.height);
    }
    return out;
}

// The four corners of a rectangle in pixels, in the same order.
inline PixelQuad pixelRect(const Rect& r, const AffineTransform& toPixels) {
    TextureQuad quad;
    quad.quad = r;
    return pixelQuad(quad, toPixels);
}

} // namespace engine
