#pragma once
// The renderer of headless runs: draws straight into an RGBA32 surface in memory with nearest
// texture sampling, tint and alpha blending, fast enough to draw full frames on the CPU.
#include "engine/platform/FrameRenderer.h"

#include <memory>
#include <string>

namespace engine {

class SurfaceRenderer : public FrameRenderer {
  public:
    // nullptr, with `error` set, when the surface cannot be made.
    static std::unique_ptr<SurfaceRenderer> create(int width, int height, std::string& error);
    ~SurfaceRenderer() override;
    SurfaceRenderer(const SurfaceRenderer&) = delete;
    SurfaceRenderer& operator=(const SurfaceRenderer&) = delete;

    void beginFrame(float designHeight) override;
    SDL_Surface* readPixels() const override;

    void drawTexture(const TextureQuad& quad, const AffineTransform& transform) override;
    void fillRect(const Rect& quad, const AffineTransform& transform, Color4B color) override;
    Rect visibleRect() const override;

  private:
    explicit SurfaceRenderer(SDL_Surface* target) : target_(target) {}
    SDL_Surface* target_;
    float scale_ = 1;
};

} // namespace engine
