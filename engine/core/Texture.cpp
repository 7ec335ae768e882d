#include "engine/core/Texture.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {

namespace {
// Never destroyed: textures held by other static caches die during the program's exit.
std::function<void(const Texture*)>& destroyListener() {
    static auto* listener = new std::function<void(const Texture*)>();
    return *listener;
}
} // namespace

Texture::~Texture() {
    if (destroyListener()) destroyListener()(this);
    SDL_FreeSurface(surface_);
}

void Texture::setDestroyListener(std::function<void(const Texture*)> listener) {
    destroyListener() = std::move(listener);
}

Texture* Texture::createWithSurface(SDL_Surface* surface, std::string name) {
    if (!surface) return createPlaceholder(std::move(name));
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!converted) return createPlaceholder(std::move(name));
        surface = converted;
    }
    auto* texture = new Texture();
    texture->surface_ = surface;
    texture->width_ = surface->w;
    texture->height_ = surface->h;
    texture->name_ = std::move(name);
    texture->autorelease();
    return texture;
}

Texture* Texture::createPlaceholder(std::string name) {
    constexpr int size = 16;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    auto* pixels = static_cast<uint32_t*>(surface->pixels);
    uint32_t magenta = SDL_MapRGBA(surface->format, 255, 0, 255, 255);
    uint32_t black = SDL_MapRGBA(surface->format, 0, 0, 0, 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            pixels[y * surface->pitch / 4 + x] = ((x / 4 + y / 4) % 2) ? magenta : black;
    Texture* texture = createWithSurface(surface, std::move(name));
    texture->placeholder_ = true;
    return texture;
}

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::addImage(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second.get();
    std::string path = FileUtils::instance().fullPathForName(name);
    Texture* texture = nullptr;
    if (path.empty()) {
        log("ERROR: image \"%s\": file not found", name.c_str());
    } else if (SDL_Surface* surface = IMG_Load(path.c_str())) {
        texture = Texture::createWithSurface(surface, name);
    } else {
        log("ERROR: image \"%s\": %s", path.c_str(), IMG_GetError());
    }
    if (!texture) texture = Texture::createPlaceholder(name);
    textures_[name] = texture;
    return texture;
}

} // namespace engine
