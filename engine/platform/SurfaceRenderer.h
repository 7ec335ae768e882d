#pragma once
// The software renderer: draws on the CPU straight into a 32-bit surface, an RGBA32 one in
// memory (headless runs, screenshots) or a window's own (where there is no GPU). Upright quads
// are drawn from copies scaled once to their size on screen (bilinear; see ScaledCopies);
// turned ones sample a copy of their texture's region (nearest). Tint and opacity multiply, and
// transparent pixels blend over the picture.
#include "engine/platform/FrameRenderer.h"
#include "engine/platform/Occlusion.h"
#include "engine/platform/PixelQuad.h"
#include "engine/platform/ScaledCopies.h"
#include "engine/platform/TexelRegions.h"

#include <SDL_pixels.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace engine {

class SurfaceRenderer : public FrameRenderer {
  public:
    // Drawing into a surface of its own in `format` (RGBA32, or one keeping blue in the lowest
    // byte as windows do); nullptr, with `error` set, when it cannot be made.
    static std::unique_ptr<SurfaceRenderer> create(int width, int height, std::string& error,
                                                   uint32_t format = SDL_PIXELFORMAT_RGBA32);
    // Drawing into the window's surface, which present() shows; nullptr, with `error` set, when
    // the window has none in a 32-bit layout this draws.
    static std::unique_ptr<SurfaceRenderer> createForWindow(SDL_Window* window, std::string& error);
    ~SurfaceRenderer() override;
    SurfaceRenderer(const SurfaceRenderer&) = delete;
    SurfaceRenderer& operator=(const SurfaceRenderer&) = delete;

    // A window's surface is taken again at each frame (the window may have changed).
    void beginFrame(float designHeight) override;
    // Looks over the frame's calls first, noting what opaque pieces of later ones hide. Given
    // the frame drawn last on this target, draws only the boxes of pixels where they differ.
    void drawFrame(const FrameRecording& frame, const FrameRecording* last) override;
    void present() override;
    SDL_Surface* readPixels() const override;
    const char* name() const override { return "surface"; }

    void drawTexture(const TextureQuad& quad, const AffineTransform& transform) override;
    void fillRect(const Rect& quad, const AffineTransform& transform, Color4B color) override;
    Rect visibleRect() const override;

  private:
    SurfaceRenderer(SDL_Surface* target, SDL_Window* window, bool swapRedBlue);
    // `region`: which texels the quad may read; its box is filled in here.
    bool drawBoxed(const PixelQuad& q, BoxedQuad region, Color4B color);
    // The frame starts as one colour, written out only once something is drawn over part of
    // it: a full-screen fill or picture first (a scene's colour, a background) costs one pass.
    void fillPending();
    std::vector<PixelBox> changedAreas(const FrameRecording& frame,
                                       const FrameRecording& last) const;

    SDL_Surface* target_; // owned unless it is the window's
    SDL_Window* window_;
    bool swapRedBlue_;
    float scale_ = 1;
    bool fillIsPending_ = false;
    uint32_t pendingFill_ = 0;
    ScaledCopies copies_;
    TexelRegions regions_;
    // Within drawFrame(): whether the calls are only looked at, and the number of the current.
    bool lookingOver_ = false;
    int draw_ = 0;
    Occlusion hidden_;
    PixelBox clip_;                    // the pixels drawing may change
    std::vector<PixelBox> drawnAreas_; // of the frame drawn, for present()
    bool drewPart_ = false;            // drew only parts of the last frame
    // The target, while its pixels are those of the frame drawFrame() drew last: cleared when
    // a frame begins, so drawing without drawFrame() (a screenshot) leaves it cleared; and what
    // it was when this frame began.
    const SDL_Surface* showsFrame_ = nullptr;
    const SDL_Surface* keptFrame_ = nullptr;
};

} // namespace engine
