#pragma once
// The scene renderer on SDL_Renderer: a window's (accelerated when it can be) or a software
// one drawing into an off-screen RGBA surface. Design space (y up, origin bottom-left) is
// scaled by pixelHeight / designHeight and flipped onto the pixels.
#include "engine/platform/FrameRenderer.h"

#include <SDL_rect.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Window;

namespace engine {

class SdlRenderer : public FrameRenderer {
  public:
    // For a window: accelerated with vsync when asked, else the software renderer. nullptr
    // (with `error` set) when neither starts.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, bool vsync,
                                                        std::string& error);
    // The software renderer drawing into a surface of its own of width x height pixels.
    static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height, std::string& error);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // The output size is read again at each frame (the window may have changed).
    void beginFrame(float designHeight) override;
    void present() override;
    SDL_Surface* readPixels() const override;
    const char* name() const override;

    void drawTexture(const TextureQuad& quad, const AffineTransform& transform) override;
    void fillRect(const Rect& quad, const AffineTransform& transform, Color4B color) override;
    Rect visibleRect() const override;

  private:
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target, bool smooth);
    SDL_Texture* textureFor(const Texture* texture);
    void forget(const Texture* texture);
    // Node space to pixels.
    AffineTransform toPixels(const AffineTransform& transform) const;
    struct TextureAxes {
        SDL_FPoint alongX, alongY;
        SDL_Rect source;
    };
    static std::optional<TextureAxes> textureAxes(const SDL_Vertex vertices[4]);
    bool copyQuad(SDL_Texture* texture, const TextureQuad& quad, const SDL_Vertex vertices[4]);

    SDL_Renderer* renderer_;
    SDL_Surface* target_; // owned when off-screen
    bool smooth_;         // linear filtering of scaled textures
    int pixelWidth_ = 0, pixelHeight_ = 0;
    float scale_ = 1;
    std::unordered_map<const Texture*, SDL_Texture*> textures_;
};

} // namespace engine
