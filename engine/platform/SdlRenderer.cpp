#include "engine/platform/SdlRenderer.h"

#include "engine/platform/PixelQuad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// Textures are kept in the format the software renderer blends fastest.
constexpr Uint32 pixelFormat = SDL_PIXELFORMAT_ARGB8888;

std::vector<SdlRenderer*>& liveRenderers() {
    static std::vector<SdlRenderer*> renderers;
    return renderers;
}

bool nearZero(float v) {
    return std::fabs(v) < 1e-5f;
}

// The box around a quad's corners, and whether it touches a width x height picture at all.
struct Box {
    float minX, minY, maxX, maxY;
    explicit Box(const SDL_Vertex v[4]) {
        const Vec2 corners[4] = {{v[0].position.x, v[0].position.y},
                                 {v[1].position.x, v[1].position.y},
                                 {v[2].position.x, v[2].position.y},
                                 {v[3].position.x, v[3].position.y}};
        Rect box = boundingBoxOf(corners);
        minX = box.getMinX(), minY = box.getMinY(), maxX = box.getMaxX(), maxY = box.getMaxY();
    }
    bool touches(int width, int height) const {
        return maxX > 0 && maxY > 0 && minX < float(width) && minY < float(height);
    }
    // Snapped to whole pixels, so that neighbouring quads (tiles) meet without gaps.
    SDL_FRect snapped() const {
        float x0 = std::round(minX), y0 = std::round(minY);
        return {x0, y0, std::round(maxX) - x0, std::round(maxY) - y0};
    }
};

SDL_Vertex vertex(Vec2 position, Color4B color, Vec2 texel = {}) {
    return {{position.x, position.y}, {color.r, color.g, color.b, color.a}, {texel.x, texel.y}};
}

constexpr int quadIndices[6] = {0, 1, 2, 0, 2, 3};

// The software renderer blends fastest from its own format; the others take the pixels as
// they are, without a converted copy in between.
SDL_Texture* upload(SDL_Renderer* renderer, SDL_Surface* pixels) {
    if (!pixels) return nullptr;
    SDL_RendererInfo info;
    bool software =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    if (!software) return SDL_CreateTextureFromSurface(renderer, pixels);
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(pixels, pixelFormat, 0);
    SDL_Texture* copy = converted ? SDL_CreateTextureFromSurface(renderer, converted) : nullptr;
    SDL_FreeSurface(converted);
    return copy;
}

} // namespace

// The screen step per texture pixel along the texture's x and y, and the texture pixels shown.
// The quad's sides follow the texture's axes, one each, so this reads them off its corners.
std::optional<SdlRenderer::TextureAxes> SdlRenderer::textureAxes(const SDL_Vertex v[4]) {
    auto delta = [](const SDL_FPoint& a, const SDL_FPoint& b) {
        return SDL_FPoint{a.x - b.x, a.y - b.y};
    };
    SDL_FPoint side1 = delta(v[1].position, v[0].position),
               side3 = delta(v[3].position, v[0].position);
    SDL_FPoint texels1 = delta(v[1].tex_coord, v[0].tex_coord);
    SDL_FPoint texels3 = delta(v[3].tex_coord, v[0].tex_coord);
    bool side1AlongX = texels1.x != 0;
    float texelsX = side1AlongX ? texels1.x : texels3.x;
    float texelsY = side1AlongX ? texels3.y : texels1.y;
    if (texelsX == 0 || texelsY == 0) return std::nullopt;
    SDL_FPoint alongX = side1AlongX ? side1 : side3, alongY = side1AlongX ? side3 : side1;
    TextureAxes axes;
    axes.alongX = {alongX.x / texelsX, alongX.y / texelsX};
    axes.alongY = {alongY.x / texelsY, alongY.y / texelsY};
    float minU = std::min({v[0].tex_coord.x, v[1].tex_coord.x, v[2].tex_coord.x, v[3].tex_coord.x});
    float minV = std::min({v[0].tex_coord.y, v[1].tex_coord.y, v[2].tex_coord.y, v[3].tex_coord.y});
    axes.source = {int(std::lround(minU)), int(std::lround(minV)),
                   int(std::lround(std::fabs(texelsX))), int(std::lround(std::fabs(texelsY)))};
    return axes;
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target, bool smooth)
    : renderer_(renderer), target_(target), smooth_(smooth) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    static bool listening = [] {
        Texture::addDestroyListener([](const Texture* texture) {
            for (SdlRenderer* r : liveRenderers())
                r->forget(texture);
        });
        return true;
    }();
    (void)listening;
    liveRenderers().push_back(this);
}

SdlRenderer::~SdlRenderer() {
    std::erase(liveRenderers(), this);
    for (auto& [texture, copy] : textures_)
        SDL_DestroyTexture(copy);
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(target_);
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, bool vsync,
                                                          std::string& error) {
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        error = SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, nullptr, true));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height,
                                                          std::string& error) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, pixelFormat);
    SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (!renderer) {
        error = SDL_GetError();
        SDL_FreeSurface(target);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, target, false));
}

const char* SdlRenderer::name() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "unknown";
}

void SdlRenderer::beginFrame(float designHeight) {
    SDL_GetRendererOutputSize(renderer_, &pixelWidth_, &pixelHeight_);
    scale_ = designHeight > 0 ? float(pixelHeight_) / designHeight : 1;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::present() {
    SDL_RenderPresent(renderer_);
}

SDL_Surface* SdlRenderer::readPixels() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (picture && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, picture->pixels,
                                        picture->pitch) != 0) {
        SDL_FreeSurface(picture);
        return nullptr;
    }
    return picture;
}

Rect SdlRenderer::visibleRect() const {
    return Rect(0, 0, float(pixelWidth_) / scale_, float(pixelHeight_) / scale_);
}

AffineTransform SdlRenderer::toPixels(const AffineTransform& transform) const {
    return designToPixels(scale_, pixelHeight_) * transform;
}

SDL_Texture* SdlRenderer::textureFor(const Texture* texture) {
    if (auto it = textures_.find(texture); it != textures_.end()) return it->second;
    SDL_Texture* copy = upload(renderer_, texture->getSurface());
    if (copy) {
        SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(copy, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        texture->releasePixels(); // the copy is all this renderer needs
    }
    textures_[texture] = copy;
    return copy;
}

void SdlRenderer::forget(const Texture* texture) {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    SDL_DestroyTexture(it->second);
    textures_.erase(it);
}

void SdlRenderer::drawTexture(const TextureQuad& quad, const AffineTransform& transform) {
    if (!quad.texture || quad.color.a == 0) return;
    SDL_Texture* texture = textureFor(quad.texture);
    if (!texture) return;
    PixelQuad q = pixelQuad(quad, toPixels(transform));
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i)
        vertices[i] = vertex(q.corners[i], quad.color, q.texels[i]);
    if (!Box(vertices).touches(pixelWidth_, pixelHeight_)) return;
    if (copyQuad(texture, quad, vertices)) return;
    // Texture coordinates were worked out in pixels; geometry wants fractions.
    float tw = float(quad.texture->getPixelsWide()), th = float(quad.texture->getPixelsHigh());
    for (SDL_Vertex& v : vertices)
        v.tex_coord = {v.tex_coord.x / tw, v.tex_coord.y / th};
    SDL_RenderGeometry(renderer_, texture, vertices, 4, quadIndices, 6);
}

// A quad that lands upright or turned by quarter turns, scaled and maybe mirrored: one copy
// on whole pixels, so that neighbours (tiles) meet exactly; the software renderer also blits
// these much faster than it fills triangles. False for any other angle or a skew.
bool SdlRenderer::copyQuad(SDL_Texture* texture, const TextureQuad& quad,
                           const SDL_Vertex vertices[4]) {
    std::optional<TextureAxes> axes = textureAxes(vertices);
    if (!axes) return true; // nothing to show
    SDL_FPoint x = axes->alongX, y = axes->alongY;
    bool xLevel = nearZero(x.y), xUpright = nearZero(x.x);
    bool yLevel = nearZero(y.y), yUpright = nearZero(y.x);
    if (!((xLevel && yUpright) || (xUpright && yLevel))) return false;
    // Turned clockwise by `angle` (y runs down the screen), mirrored when the axes swap hands.
    double angle = std::round(std::atan2(x.y, x.x) * 2 / M_PI) * 90;
    bool mirrored = x.x * y.y - x.y * y.x < 0;
    SDL_FRect box = Box(vertices).snapped();
    if (box.w <= 0 || box.h <= 0) return true;
    // SDL turns the rectangle about its centre: give it the size before the turn.
    SDL_FRect dst = box;
    if (xUpright) dst = {box.x + (box.w - box.h) / 2, box.y + (box.h - box.w) / 2, box.h, box.w};
    // A mirror then half a turn is the other mirror: keep turns small.
    int flip = mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    if (mirrored && std::fabs(angle) > 90) {
        angle += angle > 0 ? -180 : 180;
        flip = SDL_FLIP_HORIZONTAL;
    }
    SDL_SetTextureColorMod(texture, quad.color.r, quad.color.g, quad.color.b);
    SDL_SetTextureAlphaMod(texture, quad.color.a);
    SDL_RenderCopyExF(renderer_, texture, &axes->source, &dst, angle, nullptr,
                      SDL_RendererFlip(flip));
    return true;
}

void SdlRenderer::fillRect(const Rect& quad, const AffineTransform& transform, Color4B color) {
    if (color.a == 0) return;
    AffineTransform m = toPixels(transform);
    PixelQuad q = pixelRect(quad, m);
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i)
        vertices[i] = vertex(q.corners[i], color);
    Box box(vertices);
    if (!box.touches(pixelWidth_, pixelHeight_)) return;
    if (nearZero(m.b) && nearZero(m.c)) {
        SDL_FRect rect = box.snapped();
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &rect);
        return;
    }
    SDL_RenderGeometry(renderer_, nullptr, vertices, 4, quadIndices, 6);
}

} // namespace engine
