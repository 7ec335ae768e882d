#include "engine/platform/SurfaceRenderer.h"

#include "engine/platform/PixelMath.h"
#include "engine/platform/PixelQuad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace engine {

namespace {

using namespace pixels;

// Textures are RGBA32: bytes R, G, B, A, so a little-endian word is A<<24 | B<<16 | G<<8 | R.
// Targets keep that order or have blue and red changed over (as windows' pixels do).

// src over dst with coverage a (0..255), channel pairs at a time; the result is opaque.
inline uint32_t blend(uint32_t src, uint32_t dst, uint32_t a) {
    uint32_t rb = (src & 0x00ff00ffu) * a + (dst & 0x00ff00ffu) * (255 - a) + 0x00800080u;
    uint32_t g = ((src >> 8) & 0xffu) * a + ((dst >> 8) & 0xffu) * (255 - a) + 0x80u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    g = ((g + (g >> 8)) >> 8) & 0xffu;
    return opaque | rb | g << 8;
}

// One colour with coverage a over a row of pixels (a dimming layer over the whole screen).
PIXEL_LOOP void blendRow(uint32_t* row, size_t count, uint32_t fill, uint32_t a) {
    for (size_t i = 0; i < count; ++i)
        row[i] = blend(fill, row[i], a);
}

inline uint32_t tint(uint32_t texel, Color4B c) {
    return mul255(texel & 0xffu, c.r) | mul255((texel >> 8) & 0xffu, c.g) << 8 |
           mul255((texel >> 16) & 0xffu, c.b) << 16;
}

// Maps pixel centres into a quad: (s, t) run from 0 to 1 along its sides from corner 0.
struct QuadMapping {
    float s0, sx, sy, t0, tx, ty; // s = s0 + sx * x + sy * y, the same for t
    bool valid = false;

    explicit QuadMapping(const PixelQuad& q) {
        Vec2 o = q.corners[0], e1 = q.corners[1] - o, e3 = q.corners[3] - o;
        float det = e1.x * e3.y - e1.y * e3.x;
        if (std::fabs(det) < 1e-9f || !std::isfinite(det)) return;
        sx = e3.y / det, sy = -e3.x / det;
        tx = -e1.y / det, ty = e1.x / det;
        s0 = -(sx * o.x + sy * o.y), t0 = -(tx * o.x + ty * o.y);
        valid = true;
    }
};

// The smallest whole number not below x (std::ceil without the library call), for x well
// inside the range of int (far-off quads are kept there).
inline int ceilToInt(float x) {
    x = std::clamp(x, -1e8f, 1e8f);
    int i = int(x);
    return i + (float(i) < x);
}

// Where on a row of pixels one quad coordinate f = f0 + fx * x + fy * y (at pixel centres)
// lies in [0, 1): between two lines across the screen, worked out once per quad.
struct Range {
    bool alongRow; // f changes along the row
    // Along the row: x runs from lo to hi at y = 0, and both move by slope a unit of y.
    float lo = 0, hi = 0, slope = 0;
    float f0 = 0, fy = 0; // otherwise: f on the row

    Range(float f0_, float fx, float fy_) : alongRow(fx != 0) {
        if (!alongRow) {
            f0 = f0_, fy = fy_;
            return;
        }
        lo = -f0_ / fx, hi = (1 - f0_) / fx, slope = -fy_ / fx;
        if (fx < 0) std::swap(lo, hi);
    }
    // Narrows [x0, x1) to the pixels of the row at centre height cy whose centres are inside.
    void clip(float cy, int& x0, int& x1) const {
        if (!alongRow) {
            float f = f0 + fy * cy;
            if (f < 0 || f >= 1) x1 = x0;
            return;
        }
        constexpr float slack = 1e-4f;
        float shift = slope * cy - 0.5f; // centres sit half a pixel in
        x0 = std::max(x0, ceilToInt(lo + shift - slack));
        x1 = std::min(x1, ceilToInt(hi + shift - slack));
    }
};

// The whole pixels that the quad's bounding box touches, `grow` more on each side, inside `area`.
PixelBox boundsOf(const PixelQuad& q, const PixelBox& area, int grow = 0) {
    Rect box = boundingBoxOf(q.corners);
    auto clampTo = [](float v, int lo, int hi) { return int(std::clamp(v, float(lo), float(hi))); };
    return {clampTo(std::floor(box.getMinX()) - float(grow), area.x0, area.x1),
            clampTo(std::floor(box.getMinY()) - float(grow), area.y0, area.y1),
            clampTo(std::ceil(box.getMaxX()) + float(grow), area.x0, area.x1),
            clampTo(std::ceil(box.getMaxY()) + float(grow), area.y0, area.y1)};
}

// Calls row(y, x0, x1) for every row of pixels y in `area` whose centres from x0 to x1 lie in
// the quad.
template <class Row>
void forEachRow(const QuadMapping& m, const PixelQuad& q, const PixelBox& area, Row row) {
    PixelBox b = boundsOf(q, area);
    if (m.sy == 0 && m.tx == 0) { // upright: the same pixels on every row
        int x0 = b.x0, x1 = b.x1, y0 = b.y0, y1 = b.y1;
        Range(m.s0, m.sx, 0).clip(0, x0, x1);
        Range(m.t0, m.ty, 0).clip(0, y0, y1); // the rows work out as the columns do
        for (int y = y0; y < y1 && x0 < x1; ++y)
            row(y, x0, x1);
        return;
    }
    Range sRange(m.s0, m.sx, m.sy), tRange(m.t0, m.tx, m.ty);
    for (int y = b.y0; y < b.y1; ++y) {
        float cy = float(y) + 0.5f;
        int x0 = b.x0, x1 = b.x1;
        sRange.clip(cy, x0, x1);
        tRange.clip(cy, x0, x1);
        if (x0 < x1) row(y, x0, x1);
    }
}

// The texel seen at a pixel centre: an affine function of its position.
struct TexelMapping {
    Vec2 origin, perX, perY;
    TexelMapping(const QuadMapping& m, const PixelQuad& q) {
        // Corner 0, plus s along side 1 and t along side 3.
        Vec2 base = q.texels[0], alongS = q.texels[1] - base, alongT = q.texels[3] - base;
        perX = alongS * m.sx + alongT * m.tx;
        perY = alongS * m.sy + alongT * m.ty;
        origin = base + alongS * m.s0 + alongT * m.t0;
    }
    Vec2 at(int x, int y) const {
        return origin + perX * (float(x) + 0.5f) + perY * (float(y) + 0.5f);
    }
};

// The region of a texture a quad may read, and a copy of its texels.
struct Source {
    const uint32_t* texels; // rows of maxU - minU + 1, from (minU, minV)
    int minU, minV, maxU, maxV;
    const uint32_t* row(int v) const { return texels + (v - minV) * (maxU - minU + 1); }
    uint32_t at(int u, int v) const { return row(v)[u - minU]; }
};

// Puts one texel over a pixel with the quad's tint and opacity (the tint in the target's order).
template <bool Tinted, bool Faded, bool Swapped>
inline void put(uint32_t& pixel, uint32_t texel, Color4B color) {
    uint32_t a = texel >> 24;
    if constexpr (Faded) a = mul255(a, color.a);
    if (a == 0) return;
    if constexpr (Swapped) texel = swapRedBlue(texel);
    if constexpr (Tinted) texel = tint(texel, color);
    pixel = a == 255 ? (texel | opaque) : blend(texel, pixel, a);
}

// One row of `count` pixels; the texel position starts at (u, v) and moves (du, dv) a pixel.
// Positions are 16.16 fixed point; a row that stays inside the region along one texture row
// skips the per-pixel clamping.
template <bool Tinted, bool Faded, bool Swapped>
void drawRow(uint32_t* dst, int count, const Source& src, Vec2 start, Vec2 step, Color4B color) {
    auto fixed = [](float f) { return int32_t(f * 65536.0f + (f < 0 ? -0.5f : 0.5f)); };
    int32_t u = fixed(start.x), v = fixed(start.y), du = fixed(step.x), dv = fixed(step.y);
    int32_t lastU = u + du * (count - 1), lastV = v + dv * (count - 1);
    bool inside = std::min(u, lastU) >= src.minU << 16 &&
                  std::max(u, lastU) < (src.maxU + 1) << 16 &&
                  std::min(v, lastV) >= src.minV << 16 && std::max(v, lastV) < (src.maxV + 1) << 16;
    if (inside && dv == 0) {
        const uint32_t* row = src.row(v >> 16);
        for (int i = 0; i < count; ++i, u += du)
            put<Tinted, Faded, Swapped>(dst[i], row[(u >> 16) - src.minU], color);
        return;
    }
    for (int i = 0; i < count; ++i, u += du, v += dv) {
        int tu = std::clamp(u >> 16, src.minU, src.maxU),
            tv = std::clamp(v >> 16, src.minV, src.maxV);
        put<Tinted, Faded, Swapped>(dst[i], src.at(tu, tv), color);
    }
}

// Whether a region (stored as it lies in the texture) is finite and inside it, give or take the
// rounding of a pixel; only then do its bounds convert to texel numbers safely.
bool liesWithin(Vec2 origin, Size stored, Size texture) {
    constexpr float slack = 1;
    return std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(stored.width) &&
           std::isfinite(stored.height) && origin.x >= -slack && origin.y >= -slack &&
           origin.x + stored.width <= texture.width + slack &&
           origin.y + stored.height <= texture.height + slack;
}

using RowFunction = void (*)(uint32_t*, int, const Source&, Vec2, Vec2, Color4B);

template <bool Swapped> RowFunction rowFunction(Color4B color) {
    bool tinted = color.r != 255 || color.g != 255 || color.b != 255, faded = color.a != 255;
    if (tinted) return faded ? drawRow<true, true, Swapped> : drawRow<true, false, Swapped>;
    return faded ? drawRow<false, true, Swapped> : drawRow<false, false, Swapped>;
}

// For a 32-bit layout with green in the second byte and alpha (if any) in the top one: whether
// it keeps blue in the lowest byte (textures keep red there); nothing for any other layout.
std::optional<bool> blueFirst(const SDL_PixelFormat* f) {
    if (f->BytesPerPixel != 4 || f->Gmask != 0x0000ff00u || (f->Amask & 0x00ffffffu)) return {};
    if (f->Rmask == 0x000000ffu && f->Bmask == 0x00ff0000u) return false;
    if (f->Rmask == 0x00ff0000u && f->Bmask == 0x000000ffu) return true;
    return {};
}

std::vector<SurfaceRenderer*>& liveRenderers() {
    static std::vector<SurfaceRenderer*> renderers;
    return renderers;
}

// Pixels are "inside" a quad when their centres are, as for the rows of a turned quad.
inline int firstPixelFrom(float edge) {
    return ceilToInt(edge - 0.5f - 1e-4f);
}

bool nearZero(float v) {
    return std::fabs(v) < 1e-3f;
}

// The largest side of a box drawn through scaled copies (only its pieces on screen are made).
constexpr int largestBox = 1 << 15;

// An upright quad (maybe mirrored or turned by quarter turns) covers the pixels whose centres
// lie inside it; nothing for any other quad.
std::optional<PixelBox> uprightBox(const PixelQuad& q) {
    Vec2 side1 = q.corners[1] - q.corners[0], side3 = q.corners[3] - q.corners[0];
    bool upright =
        (nearZero(side1.y) && nearZero(side3.x)) || (nearZero(side1.x) && nearZero(side3.y));
    if (!upright) return {};
    Rect box = boundingBoxOf(q.corners);
    return PixelBox{firstPixelFrom(box.getMinX()), firstPixelFrom(box.getMinY()),
                    firstPixelFrom(box.getMaxX()), firstPixelFrom(box.getMaxY())};
}

// The smallest box holding them all.
PixelBox unionOf(const std::vector<PixelBox>& boxes) {
    PixelBox all = boxes.front();
    for (const PixelBox& b : boxes)
        all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1),
               std::max(all.y1, b.y1)};
    return all;
}

bool touch(const PixelBox& a, const PixelBox& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// Boxes that overlap or touch become the box holding both, until none do: no pixel is drawn
// twice.
void mergeTouching(std::vector<PixelBox>& boxes) {
    for (size_t i = 0; i < boxes.size();) {
        auto other = std::find_if(boxes.begin() + long(i) + 1, boxes.end(),
                                  [&](const PixelBox& b) { return touch(boxes[i], b); });
        if (other == boxes.end()) {
            ++i;
            continue;
        }
        boxes[i] = unionOf({boxes[i], *other});
        boxes.erase(other);
        i = 0; // the grown box may touch one passed over
    }
}

} // namespace

SurfaceRenderer::SurfaceRenderer(SDL_Surface* target, SDL_Window* window, bool swapRedBlue)
    : target_(target), window_(window), swapRedBlue_(swapRedBlue), copies_(swapRedBlue) {
    static bool listening = [] {
        Texture::addDestroyListener([](const Texture* texture) {
            for (SurfaceRenderer* r : liveRenderers())
                r->copies_.forget(texture), r->regions_.forget(texture);
        });
        return true;
    }();
    (void)listening;
    liveRenderers().push_back(this);
}

std::unique_ptr<SurfaceRenderer> SurfaceRenderer::create(int width, int height, std::string& error,
                                                         uint32_t format) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format);
    if (!target) {
        error = SDL_GetError();
        return nullptr;
    }
    std::optional<bool> swapped = blueFirst(target->format);
    if (!swapped) {
        error = std::string("cannot draw into pixels of format ") + SDL_GetPixelFormatName(format);
        SDL_FreeSurface(target);
        return nullptr;
    }
    return std::unique_ptr<SurfaceRenderer>(new SurfaceRenderer(target, nullptr, *swapped));
}

std::unique_ptr<SurfaceRenderer> SurfaceRenderer::createForWindow(SDL_Window* window,
                                                                  std::string& error) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) {
        error = SDL_GetError();
        return nullptr;
    }
    std::optional<bool> swapped = blueFirst(surface->format);
    if (!swapped) {
        error = std::string("the window's pixels are ") +
                SDL_GetPixelFormatName(surface->format->format) + ", which this cannot draw";
        return nullptr;
    }
    return std::unique_ptr<SurfaceRenderer>(new SurfaceRenderer(surface, window, *swapped));
}

SurfaceRenderer::~SurfaceRenderer() {
    std::erase(liveRenderers(), this);
    if (!window_) SDL_FreeSurface(target_);
}

void SurfaceRenderer::beginFrame(float designHeight) {
    // The caches count the frames drawn whole: what a part redrawn does not show stays kept.
    if (!drewPart_) copies_.endFrame(), regions_.endFrame();
    drewPart_ = false;
    keptFrame_ = showsFrame_, showsFrame_ = nullptr;
    if (window_) {
        // A resize makes a new surface; one in another layout is not drawn on.
        target_ = SDL_GetWindowSurface(window_);
        if (target_ && blueFirst(target_->format) != swapRedBlue_) target_ = nullptr;
    }
    if (!target_) return;
    scale_ = designHeight > 0 ? float(target_->h) / designHeight : 1;
    clip_ = {0, 0, target_->w, target_->h};
    drawnAreas_.assign(1, clip_);
    pendingFill_ = opaque;
    fillIsPending_ = true;
}

void SurfaceRenderer::drawFrame(const FrameRecording& frame, const FrameRecording* last) {
    if (!target_) return;
    PixelBox whole = clip_;
    drawnAreas_ = last && keptFrame_ == target_ ? changedAreas(frame, *last) : std::vector{whole};
    drewPart_ = drawnAreas_.size() != 1 || drawnAreas_[0] != whole;
    for (const PixelBox& area : drawnAreas_) {
        clip_ = area;
        pendingFill_ = opaque, fillIsPending_ = true; // each part starts black, as a frame does
        hidden_.clear(target_->h);
        lookingOver_ = true, draw_ = 0;
        frame.replay(*this);
        hidden_.settle();
        lookingOver_ = false, draw_ = 0;
        frame.replay(*this);
        fillPending();
    }
    clip_ = whole;
    hidden_.clear(target_->h); // calls drawn outside a frame hide nothing
    showsFrame_ = target_;
}

// The boxes of pixels that the calls in which `frame` and `last` differ touch, or the whole
// target when they cannot be told apart call by call or when the boxes cover much of it.
std::vector<PixelBox> SurfaceRenderer::changedAreas(const FrameRecording& frame,
                                                    const FrameRecording& last) const {
    const PixelBox whole{0, 0, target_->w, target_->h};
    AffineTransform toPixels = designToPixels(scale_, target_->h);
    std::vector<PixelBox> boxes;
    bool comparable = frame.forEachChange(last, [&](const Rect& rect, const AffineTransform& t) {
        // A pixel of slack for rounding and for scaled edges shading into their neighbours.
        PixelBox box = boundsOf(pixelRect(rect, toPixels * t), whole, 1);
        if (!box.empty()) boxes.push_back(box);
    });
    auto pixels = [](const PixelBox& b) { return (long long)(b.x1 - b.x0) * (b.y1 - b.y0); };
    auto most = [&](long long covered) { return covered * 8 > pixels(whole) * 7; };
    // A scrolled view changes the background, whose box is the screen: no merging then.
    if (!comparable ||
        std::any_of(boxes.begin(), boxes.end(), [&](const PixelBox& b) { return most(pixels(b)); }))
        return {whole};
    mergeTouching(boxes);
    constexpr size_t mostAreas = 8;
    if (boxes.size() > mostAreas) boxes.assign(1, unionOf(boxes));
    long long covered = 0;
    for (const PixelBox& box : boxes)
        covered += pixels(box);
    return most(covered) ? std::vector{whole} : boxes;
}

void SurfaceRenderer::fillPending() {
    if (!fillIsPending_) return;
    fillIsPending_ = false;
    for (int y = clip_.y0; y < clip_.y1; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target_->pixels) +
                                                y * target_->pitch);
        std::fill(row + clip_.x0, row + clip_.x1, pendingFill_);
    }
}

void SurfaceRenderer::present() {
    if (!window_ || !target_) return;
    fillPending();
    std::vector<SDL_Rect> rects;
    for (const PixelBox& area : drawnAreas_)
        rects.push_back({area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0});
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
}

SDL_Surface* SurfaceRenderer::readPixels() const {
    if (!target_) return nullptr;
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(target_, SDL_PIXELFORMAT_RGBA32, 0);
    if (picture && fillIsPending_) {
        uint32_t fill = swapRedBlue_ ? swapRedBlue(pendingFill_) : pendingFill_;
        SDL_FillRect(picture, nullptr, fill);
    }
    return picture;
}

Rect SurfaceRenderer::visibleRect() const {
    if (!target_) return Rect();
    return Rect(0, 0, float(target_->w) / scale_, float(target_->h) / scale_);
}

void SurfaceRenderer::drawTexture(const TextureQuad& quad, const AffineTransform& transform) {
    ++draw_;
    const Texture* texture = quad.texture;
    const Rect& region = quad.source;
    if (!target_ || !texture || quad.color.a == 0 || region.size.width <= 0 ||
        region.size.height <= 0)
        return;
    // Texels stay inside the source region (turned in the texture when the frame is rotated),
    // whatever rounding does at its edges; a region beyond the texture draws nothing.
    Size stored = quad.rotated ? Size(region.size.height, region.size.width) : region.size;
    if (!liesWithin(region.origin, stored, texture->getContentSize())) return;
    PixelQuad q = pixelQuad(quad, designToPixels(scale_, target_->h) * transform);
    int minU = std::max(0, int(region.getMinX())), minV = std::max(0, int(region.getMinY()));
    int maxU = std::min(texture->getPixelsWide(), int(std::ceil(region.getMinX() + stored.width)));
    int maxV = std::min(texture->getPixelsHigh(), int(std::ceil(region.getMinY() + stored.height)));
    if (--maxU < minU || --maxV < minV) return;
    if (drawBoxed(q, {texture, minU, minV, maxU, maxV}, quad.color) || lookingOver_) return;
    QuadMapping m(q);
    if (!m.valid) return;
    Source src{regions_.of(texture, minU, minV, maxU, maxV).data(), minU, minV, maxU, maxV};
    fillPending();
    TexelMapping texels(m, q);
    Color4B color = quad.color;
    if (swapRedBlue_) std::swap(color.r, color.b);
    RowFunction drawRowOf = swapRedBlue_ ? rowFunction<true>(color) : rowFunction<false>(color);
    auto* pixels = static_cast<uint8_t*>(target_->pixels);
    forEachRow(m, q, clip_, [&](int y, int x0, int x1) {
        drawRowOf(reinterpret_cast<uint32_t*>(pixels + y * target_->pitch) + x0, x1 - x0, src,
                  texels.at(x0, y), texels.perX, color);
    });
}

// An upright quad is drawn from a copy scaled to its box; false for any other quad.
bool SurfaceRenderer::drawBoxed(const PixelQuad& q, BoxedQuad boxed, Color4B color) {
    std::optional<PixelBox> box = uprightBox(q);
    if (!box) return false;
    if (box->x1 - box->x0 > largestBox || box->y1 - box->y0 > largestBox) return false;
    if (box->x1 <= box->x0 || box->y1 <= box->y0) return true; // covers no pixel centre
    boxed.x = box->x0, boxed.y = box->y0;
    boxed.width = box->x1 - box->x0, boxed.height = box->y1 - box->y0;
    Rect bounds = boundingBoxOf(q.corners);
    Vec2 centre = bounds.origin + Vec2(bounds.size.width / 2, bounds.size.height / 2);
    for (int i = 0; i < 4; ++i) {
        bool right = q.corners[i].x > centre.x, bottom = q.corners[i].y > centre.y;
        if (!right && !bottom) boxed.topLeft = q.texels[i];
        if (right && !bottom) boxed.topRight = q.texels[i];
        if (!right && bottom) boxed.bottomLeft = q.texels[i];
    }
    bool plain = color.r == 255 && color.g == 255 && color.b == 255 && color.a == 255;
    if (lookingOver_) {
        // A picture over the whole screen is a background: nothing before it is drawn anyway.
        if (plain && !box->contains(clip_)) copies_.noteHidden(boxed, clip_, draw_, hidden_);
        return true;
    }
    if (fillIsPending_ && plain && box->contains(clip_) && copies_.hidesAll(boxed, clip_))
        fillIsPending_ = false;
    fillPending();
    copies_.draw(boxed, color, target_, clip_, hidden_.empty() ? nullptr : &hidden_, draw_);
    return true;
}

void SurfaceRenderer::fillRect(const Rect& quad, const AffineTransform& transform, Color4B color) {
    ++draw_;
    if (!target_ || color.a == 0 || lookingOver_) return;
    PixelQuad q = pixelRect(quad, designToPixels(scale_, target_->h) * transform);
    if (swapRedBlue_) std::swap(color.r, color.b);
    uint32_t fill = opaque | uint32_t(color.b) << 16 | uint32_t(color.g) << 8 | color.r;
    if (std::optional<PixelBox> box = uprightBox(q);
        color.a == 255 && box && box->contains(clip_)) {
        pendingFill_ = fill;
        fillIsPending_ = true;
        return;
    }
    fillPending();
    auto* pixels = static_cast<uint8_t*>(target_->pixels);
    int pitch = target_->pitch;
    QuadMapping m(q);
    if (!m.valid) return;
    forEachRow(m, q, clip_, [&](int y, int x0, int x1) {
        uint32_t* row = reinterpret_cast<uint32_t*>(pixels + y * pitch);
        if (color.a == 255)
            std::fill(row + x0, row + x1, fill);
        else
            blendRow(row + x0, size_t(x1 - x0), fill, color.a);
    });
}

} // namespace engine
