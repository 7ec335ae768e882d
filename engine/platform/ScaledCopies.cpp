#include "engine/platform/ScaledCopies.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace engine {

namespace {

constexpr uint32_t opaque = 0xff000000u;
// Pieces not drawn for this many frames are dropped.
constexpr unsigned keepFrames = 120;

// a * b / 255, rounded, for a and b up to 255.
inline uint32_t mul255(uint32_t a, uint32_t b) {
    uint32_t x = a * b + 128;
    return (x + (x >> 8)) >> 8;
}

// A premultiplied pixel over an opaque one.
inline uint32_t over(uint32_t src, uint32_t dst) {
    uint32_t keep = 255 - (src >> 24);
    uint32_t rb = (dst & 0x00ff00ffu) * keep + 0x00800080u;
    uint32_t g = ((dst >> 8) & 0xffu) * keep + 0x80u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    g = ((g + (g >> 8)) >> 8) & 0xffu;
    return opaque | ((src & 0x00ffffffu) + (rb | g << 8));
}

// A premultiplied pixel tinted (channels in the pixel's own order) and faded.
inline uint32_t modulate(uint32_t p, const uint32_t tint[3], uint32_t fade) {
    uint32_t out = mul255(p >> 24, fade) << 24;
    for (int shift = 0; shift < 24; shift += 8)
        out |= mul255(mul255((p >> shift) & 0xffu, tint[shift / 8]), fade) << shift;
    return out;
}

inline uint32_t premultiplied(uint32_t rgba, bool swapRedBlue) {
    uint32_t a = rgba >> 24, r = mul255(rgba & 0xffu, a), g = mul255((rgba >> 8) & 0xffu, a),
             b = mul255((rgba >> 16) & 0xffu, a);
    if (swapRedBlue) std::swap(r, b);
    return a << 24 | b << 16 | g << 8 | r;
}

// Bilinear sampling of premultiplied texels inside a region.
struct Sampler {
    const uint8_t* pixels;
    int pitch, minU, minV, maxU, maxV;
    bool swapRedBlue;

    uint32_t texel(int u, int v) const {
        u = std::clamp(u, minU, maxU), v = std::clamp(v, minV, maxV);
        return premultiplied(reinterpret_cast<const uint32_t*>(pixels + v * pitch)[u], swapRedBlue);
    }
    // At (u, v) in texels; texel centres sit half a texel in.
    uint32_t at(float u, float v) const {
        int fu = int(std::lround(u * 256)) - 128, fv = int(std::lround(v * 256)) - 128;
        int u0 = fu >> 8, v0 = fv >> 8;
        uint32_t wu = uint32_t(fu & 255), wv = uint32_t(fv & 255);
        uint32_t t00 = texel(u0, v0);
        if (wu == 0 && wv == 0) return t00;
        uint32_t t10 = texel(u0 + 1, v0), t01 = texel(u0, v0 + 1), t11 = texel(u0 + 1, v0 + 1);
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            auto c = [shift](uint32_t t) { return (t >> shift) & 0xffu; };
            uint32_t top = c(t00) * (256 - wu) + c(t10) * wu;
            uint32_t bottom = c(t01) * (256 - wu) + c(t11) * wu;
            out |= ((top * (256 - wv) + bottom * wv + 32768) >> 16) << shift;
        }
        return out;
    }
};

} // namespace

bool ScaledCopies::Key::operator==(const Key& o) const {
    return texture == o.texture && minU == o.minU && minV == o.minV && maxU == o.maxU &&
           maxV == o.maxV && std::equal(corners, corners + 6, o.corners) && width == o.width &&
           height == o.height && pieceX == o.pieceX && pieceY == o.pieceY;
}

size_t ScaledCopies::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<const void*>()(k.texture);
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    for (int v : {k.minU, k.minV, k.maxU, k.maxV, k.width, k.height, k.pieceX, k.pieceY})
        mix(size_t(v));
    for (float c : k.corners)
        mix(std::hash<float>()(c));
    return h;
}

void ScaledCopies::draw(const BoxedQuad& quad, Color4B color, SDL_Surface* target) {
    Clip clip{std::max(quad.x, 0), std::max(quad.y, 0), std::min(quad.x + quad.width, target->w),
              std::min(quad.y + quad.height, target->h)};
    if (clip.x0 >= clip.x1 || clip.y0 >= clip.y1) return;
    if (swapRedBlue_) std::swap(color.r, color.b);
    for (int py = (clip.y0 - quad.y) / pieceSize; py <= (clip.y1 - 1 - quad.y) / pieceSize; ++py)
        for (int px = (clip.x0 - quad.x) / pieceSize; px <= (clip.x1 - 1 - quad.x) / pieceSize;
             ++px)
            drawPiece(piece(quad, px, py), quad.x + px * pieceSize, quad.y + py * pieceSize, clip,
                      color, target);
}

ScaledCopies::Piece& ScaledCopies::piece(const BoxedQuad& q, int pieceX, int pieceY) {
    Key key{q.texture,
            q.minU,
            q.minV,
            q.maxU,
            q.maxV,
            {q.topLeft.x, q.topLeft.y, q.topRight.x, q.topRight.y, q.bottomLeft.x, q.bottomLeft.y},
            q.width,
            q.height,
            pieceX,
            pieceY};
    auto it = pieces_.find(key);
    if (it == pieces_.end()) it = pieces_.emplace(key, makePiece(q, pieceX, pieceY)).first;
    it->second.lastDrawn = frame_;
    return it->second;
}

ScaledCopies::Piece ScaledCopies::makePiece(const BoxedQuad& q, int pieceX, int pieceY) const {
    Piece piece;
    int left = pieceX * pieceSize, top = pieceY * pieceSize;
    piece.width = std::min(pieceSize, q.width - left);
    piece.height = std::min(pieceSize, q.height - top);
    piece.pixels.resize(size_t(piece.width) * size_t(piece.height));
    Sampler sampler{static_cast<const uint8_t*>(q.pixels->pixels),
                    q.pixels->pitch,
                    q.minU,
                    q.minV,
                    q.maxU,
                    q.maxV,
                    swapRedBlue_};
    Vec2 perColumn = (q.topRight - q.topLeft) * (1.0f / float(q.width));
    Vec2 perRow = (q.bottomLeft - q.topLeft) * (1.0f / float(q.height));
    for (int y = 0; y < piece.height; ++y) {
        uint32_t* row = piece.pixels.data() + size_t(y) * size_t(piece.width);
        Vec2 rowStart = q.topLeft + perRow * (float(top + y) + 0.5f);
        for (int x = 0; x < piece.width; ++x) {
            Vec2 at = rowStart + perColumn * (float(left + x) + 0.5f);
            row[x] = sampler.at(at.x, at.y);
        }
        // Runs of opaque and of see-through pixels; clear ones are left out.
        piece.rowStarts.push_back(int(piece.runs.size()));
        for (int x = 0; x < piece.width;) {
            uint32_t alpha = row[x] >> 24;
            int end = x + 1;
            while (end < piece.width && (row[end] >> 24 == 255) == (alpha == 255) &&
                   (row[end] >> 24 == 0) == (alpha == 0))
                ++end;
            if (alpha != 0) piece.runs.push_back({x, end - x, alpha == 255});
            x = end;
        }
    }
    piece.rowStarts.push_back(int(piece.runs.size()));
    return piece;
}

void ScaledCopies::drawPiece(const Piece& piece, int left, int top, const Clip& clip, Color4B color,
                             SDL_Surface* target) {
    bool plain = color.r == 255 && color.g == 255 && color.b == 255 && color.a == 255;
    const uint32_t tint[3] = {color.r, color.g, color.b};
    int y0 = std::max(clip.y0, top), y1 = std::min(clip.y1, top + piece.height);
    for (int y = y0; y < y1; ++y) {
        int row = y - top;
        const uint32_t* src = piece.pixels.data() + size_t(row) * size_t(piece.width);
        auto* dst =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + y * target->pitch);
        for (int r = piece.rowStarts[size_t(row)]; r < piece.rowStarts[size_t(row) + 1]; ++r) {
            const Run& run = piece.runs[size_t(r)];
            int x0 = std::max(clip.x0, left + run.x),
                x1 = std::min(clip.x1, left + run.x + run.length);
            if (x0 >= x1) continue;
            const uint32_t* from = src + (x0 - left);
            if (plain && run.opaque) {
                std::memcpy(dst + x0, from, size_t(x1 - x0) * sizeof(uint32_t));
            } else if (plain) {
                for (int x = x0; x < x1; ++x)
                    dst[x] = over(*from++, dst[x]);
            } else {
                for (int x = x0; x < x1; ++x)
                    dst[x] = over(modulate(*from++, tint, color.a), dst[x]);
            }
        }
    }
}

void ScaledCopies::endFrame() {
    ++frame_;
    if (frame_ % 60 != 0) return;
    std::erase_if(pieces_, [this](const auto& entry) {
        return frame_ - entry.second.lastDrawn > keepFrames;
    });
}

void ScaledCopies::forget(const Texture* texture) {
    std::erase_if(pieces_, [texture](const auto& entry) { return entry.first.texture == texture; });
}

} // namespace engine
