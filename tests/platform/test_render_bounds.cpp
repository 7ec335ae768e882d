// The headless renderer given source regions no sheet should hold: it draws nothing for them
// and reads nothing outside the texture.
#include "engine/core/Renderer.h"
#include "engine/core/Texture.h"
#include "engine/platform/SurfaceRenderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <limits>

using namespace engine;

namespace {
// How many pixels of the frame are not the black it starts as.
int drawnPixels(SDL_Surface* frame) {
    // A pixel counts once however many of its colour bytes are set, and alpha is left out.
    int count = 0;
    for (int y = 0; y < frame->h; ++y)
        for (int x = 0; x < frame->w; ++x) {
            // Rows lie pitch bytes apart, which may be more than w * 4, so the row offset must not
            // be worked out from the width. The frame has to hold four bytes a pixel, colour
            // first.
            auto* p = static_cast<const uint8_t*>(frame->pixels) + y * frame->pitch + x * 4;
            count += p[0] || p[1] || p[2];
        }
    return count;
}
} // namespace

TEST(SurfaceRendererBounds, RegionsBeyondTheTextureDrawNothing) {
    std::string error;
    auto renderer = SurfaceRenderer::create(64, 64, error);
    ASSERT_TRUE(renderer) << error;
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    // White shows against the black frame wherever a texel is drawn.
    SDL_FillRect(pixels, nullptr, 0xffffffff);
    RefPtr<Texture> texture = Texture::createWithSurface(pixels, "white");
    constexpr float inf = std::numeric_limits<float>::infinity();
    // A region that lies partly outside is dropped whole, not clipped: 10 + 16 = 26 passes the
    // edge at 16, and the count is 0 although six columns overlap.
    const struct {
        const char* name;
        Rect source;
        int drawn;
    } cases[] = {
        {"whole texture", {0, 0, 16, 16}, 16 * 16},
        {"near int overflow", {2147483000.0f, 0, 5000, 5000}, 0},
        {"huge", {1e30f, 1e30f, 1e30f, 1e30f}, 0},
        {"negative", {-2147483000.0f, -5, 8, 8}, 0},
        {"past the right edge", {10, 0, 16, 16}, 0},
        {"infinite size", {0, 0, inf, 16}, 0},
        {"not a number", {std::numeric_limits<float>::quiet_NaN(), 0, 8, 8}, 0},
    };
    for (const auto& c : cases) {
        // A new frame for each case keeps the pixels of the one before out of the count.
        renderer->beginFrame(64);
        TextureQuad quad;
        quad.texture = texture.get();
        quad.source = c.source;
        quad.quad = Rect(0, 0, 16, 16);
        renderer->drawTexture(quad, AffineTransform());
        SDL_Surface* frame = renderer->readPixels();
        EXPECT_EQ(drawnPixels(frame), c.drawn) << c.name;
        SDL_FreeSurface(frame);
    }
}
