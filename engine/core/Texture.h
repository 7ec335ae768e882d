#pragma once
// A picture in memory (RGBA pixels), loaded from an image file. Renderers upload it as they
// need; the engine core itself never draws.
#include "engine/core/Ref.h"
#include "engine/core/Types.h"

#include <functional>
#include <map>
#include <string>

struct SDL_Surface;

namespace engine {

class Texture : public Ref {
  public:
    ~Texture() override;
    // The surface is taken over (converted to RGBA32 when needed).
    static Texture* createWithSurface(SDL_Surface* surface, std::string name);
    // A small magenta and black checker board that stands in for a picture that failed to load.
    static Texture* createPlaceholder(std::string name);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    SDL_Surface* getSurface() const { return surface_; }
    const std::string& getName() const { return name_; }
    bool isPlaceholder() const { return placeholder_; }
    // Told about every texture as it is destroyed, so a renderer can drop its copy.
    static void setDestroyListener(std::function<void(const Texture*)> listener);

  private:
    Texture() = default;
    SDL_Surface* surface_ = nullptr;
    int width_ = 0, height_ = 0;
    std::string name_;
    bool placeholder_ = false;
};

// Keeps every texture loaded once by resource name.
class TextureCache {
  public:
    static TextureCache& instance();
    // The texture for an image file found through FileUtils. A missing or unreadable file is
    // logged with its name and gives the placeholder, never nullptr.
    Texture* addImage(const std::string& name);
    void removeAll() { textures_.clear(); }

  private:
    std::map<std::string, RefPtr<Texture>> textures_;
};

} // namespace engine
