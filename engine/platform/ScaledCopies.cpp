/*
 * Draws textured boxes by scaling their texels once into pieces of premultiplied pixels, keeping
 * those in a cache and then only copying or blending them. draw(), noteHidden() and hidesAll()
 * clip the quad to an area and go through forEachPiece(), which makes what the cache lacks and
 * hands over each piece with its place on the target. makePiece() filters the texels and sorts
 * each row into runs, and drawPiece() puts those runs on the target. Tint and opacity are applied
 * only while drawing, so one piece serves every colour. Pieces may be made on several threads, but
 * the cache is touched by the calling thread alone.
 */
#include "engine/platform/ScaledCopies.h"

#include "engine/core/ParallelWork.h"
#include "engine/platform/PixelMath.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace engine {

namespace {

using namespace pixels;

// A premultiplied pixel over an opaque one.
inline uint32_t over(uint32_t src, uint32_t dst) {
    // The share of the pixel below that still shows: 0 under an opaque pixel, 255 under a clear
    // one.
    uint32_t keep = 255 - (src >> 24);
    // Red and blue share one word, 16 bits each. A channel reaches at most 255 * 255 + 128 =
    // 65153, so nothing carries into its neighbour.
    uint32_t rb = (dst & 0x00ff00ffu) * keep + 0x00800080u;
    uint32_t g = ((dst >> 8) & 0xffu) * keep + 0x80u;
    // Adding 128 and then the value's own high byte before the shift divides by 255 with rounding.
    // For 255 kept at 127: 32385 + 128 = 32513, plus 127 is 32640, and the shift gives 127.
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    g = ((g + (g >> 8)) >> 8) & 0xffu;
    // The sum cannot carry between channels: a premultiplied channel is at most its alpha, and
    // what is kept of the lower one is at most 255 minus that alpha.
    return opaque | ((src & 0x00ffffffu) + (rb | g << 8));
}

// A premultiplied pixel faded by f of 255, channels two at a time.
inline uint32_t faded(uint32_t p, uint32_t f) {
    // The same rounded division by 255 as in over(). Alpha is faded along with the colours, so the
    // result is still premultiplied: opaque white at f = 128 becomes 128 in all four channels.
    uint32_t rb = (p & 0x00ff00ffu) * f + 0x00800080u;
    uint32_t ag = ((p >> 8) & 0x00ff00ffu) * f + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    ag = ((ag + ((ag >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    return rb | ag << 8;
}

// A premultiplied pixel tinted (channels in the pixel's own order) and faded.
inline uint32_t modulate(uint32_t p, const uint32_t tint[3], uint32_t fade) {
    // Alpha is only faded, never tinted; the colour channels below take both factors.
    uint32_t out = mul255(p >> 24, fade) << 24;
    for (int shift = 0; shift < 24; shift += 8)
        out |= mul255(mul255((p >> shift) & 0xffu, tint[shift / 8]), fade) << shift;
    return out;
}

// Takes a texel with red in the lowest byte and scales its colours by its alpha; the swap puts
// blue in the lowest byte instead.
inline uint32_t premultiplied(uint32_t rgba, bool swapRedBlue) {
    uint32_t a = rgba >> 24, r = mul255(rgba & 0xffu, a), g = mul255((rgba >> 8) & 0xffu, a),
             b = mul255((rgba >> 16) & 0xffu, a);
    if (swapRedBlue) std::swap(r, b);
    return a << 24 | b << 16 | g << 8 | r;
}

// Where one axis of a box's pixels samples the texture along one of its axes: the two texels
// (indices, clamped to the region) between which each pixel's centre falls, and the weight of
// the second of them in 256ths.
struct Taps {
    // For pixel i, first[i] and second[i] are the two texels and weight[i] the share of the
    // second. After toOffsets() the first two hold block offsets, while lowest and highest remain
    // texel indices.
    std::vector<int> first, second;
    std::vector<uint32_t> weight;
    int lowest = 0, highest = 0;

    // Pixel i of `count` from `from` is at texel position start + step * (i + 0.5).
    Taps(float start, float step, int from, int count, int lo, int hi) {
        // Positions count from the start of the box, not of the piece, so neighbouring pieces join
        // without a seam. `count` must be at least 1, as the smallest and largest taps are read
        // below.
        for (int i = 0; i < count; ++i) {
            float at = start + step * (float(from + i) + 0.5f);
            // With start 0 and step 0.5, pixel 1 is at 0.75: 192 - 128 = 64, so index 0 and weight
            // 64, a quarter of texel 1. Pixel 0 is at 0.25: 64 - 128 = -64, so index -1 and weight
            // 192, and clamping makes both taps texel 0 when lo is 0.
            int fixed = int(std::lround(at * 256)) - 128; // texel centres sit half a texel in
            int index = fixed >> 8;
            first.push_back(std::clamp(index, lo, hi));
            second.push_back(std::clamp(index + 1, lo, hi));
            weight.push_back(uint32_t(fixed & 255));
        }
        // A mirrored box has a negative step and its indices fall, so the ends of the list cannot
        // be taken for the range.
        auto [low, high] = std::minmax_element(first.begin(), first.end());
        lowest = std::min(*low, *std::min_element(second.begin(), second.end()));
        highest = std::max(*high, *std::max_element(second.begin(), second.end()));
    }
    // From texel indices to offsets in a block whose first texel along this axis is `base`
    // and whose next texel along it is `stride` further on.
    void toOffsets(int base, int stride) {
        // With base 10 and stride 40, texel 12 becomes offset 80. To be called once, as it
        // overwrites the indices.
        for (size_t i = 0; i < first.size(); ++i)
            first[i] = (first[i] - base) * stride, second[i] = (second[i] - base) * stride;
    }
};

// a and b mixed with b's weight w of 256, premultiplied channels two at a time.
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t w) {
    // The weights add up to 256, so two opaque texels give 255 * 256 >> 8 = 255 exactly. Opaque
    // areas thus stay opaque through both rounds of mixing, which the runs rely on.
    uint32_t v = 256 - w;
    uint32_t rb = (((a & 0x00ff00ffu) * v + (b & 0x00ff00ffu) * w) >> 8) & 0x00ff00ffu;
    uint32_t ag =
        ((((a >> 8) & 0x00ff00ffu) * v + ((b >> 8) & 0x00ff00ffu) * w) >> 8) & 0x00ff00ffu;
    return rb | ag << 8;
}

// The loops of making a piece, each on plain arrays so that it vectorizes.
PIXEL_LOOP void premultiplyAll(uint32_t* texels, size_t count, bool swapRedBlue) {
    if (swapRedBlue)
        for (size_t i = 0; i < count; ++i)
            texels[i] = premultiplied(texels[i], true);
    else
        for (size_t i = 0; i < count; ++i)
            texels[i] = premultiplied(texels[i], false);
}

// Scales one line of texels across: pixel i mixes the two texels its taps name. `out` must not
// overlap the inputs, as __restrict promises.
PIXEL_LOOP void mixTaps(const uint32_t* from, const int* first, const int* second,
                        const uint32_t* weight, uint32_t* __restrict out, size_t count) {
    for (size_t i = 0; i < count; ++i)
        out[i] = mix(from[first[i]], from[second[i]], weight[i]);
}

// Mixes two lines already scaled across, with one weight for the whole row: the downward half of
// the bilinear filter.
PIXEL_LOOP void mixLines(const uint32_t* near, const uint32_t* far, uint32_t w,
                         uint32_t* __restrict out, size_t count) {
    for (size_t i = 0; i < count; ++i)
        out[i] = mix(near[i], far[i], w);
}

// ANDs all pixels together instead of stopping at the first see-through one, which keeps the loop
// free of branches. One alpha bit missing anywhere is enough for false.
PIXEL_LOOP bool allOpaque(const uint32_t* pixels, size_t count) {
    uint32_t all = opaque;
    for (size_t i = 0; i < count; ++i)
        all &= pixels[i];
    return all == opaque;
}

// Lines of a block (its texels along a piece's rows, from an offset) scaled across the piece
// once: neighbouring rows blend the same two lines.
class ScaledLines {
  public:
    ScaledLines(const std::vector<uint32_t>& block, const Taps& columns)
        : block_(block), columns_(columns) {
        for (std::vector<uint32_t>& line : lines_)
            line.resize(columns.first.size());
    }
    // The line from `offset`, scaled; the one from `keep` stays.
    const uint32_t* line(int offset, int keep) {
        for (int i = 0; i < 2; ++i)
            if (offsets_[i] == offset) return lines_[i].data();
        // Overwrites the slot that does not hold `keep`, so the pointer the caller already has for
        // that line stays good. A returned pointer lasts only until its slot is reused.
        int slot = offsets_[0] == keep ? 1 : 0;
        std::vector<uint32_t>& line = lines_[slot];
        mixTaps(block_.data() + offset, columns_.first.data(), columns_.second.data(),
                columns_.weight.data(), line.data(), line.size());
        offsets_[slot] = offset;
        return line.data();
    }

  private:
    // Both are references: the block and the taps must outlive this object, and the taps must be
    // offsets by the time line() is called.
    const std::vector<uint32_t>& block_;
    const Taps& columns_;
    // -1 marks an empty slot; real offsets start at 0.
    int offsets_[2] = {-1, -1};
    std::vector<uint32_t> lines_[2];
};

} // namespace

// Floats are compared exactly: a box whose corners moved by a fraction of a texel needs other
// pixels and so another piece.
bool ScaledCopies::Key::operator==(const Key& o) const {
    return texture == o.texture && minU == o.minU && minV == o.minV && maxU == o.maxU &&
           maxV == o.maxV && std::equal(corners, corners + 6, o.corners) && width == o.width &&
           height == o.height && pieceX == o.pieceX && pieceY == o.pieceY;
}

// Mixes in the same fields that operator== compares, so equal keys hash alike. A field added to
// the key belongs in both.
size_t ScaledCopies::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<const void*>()(k.texture);
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    for (int v : {k.minU, k.minV, k.maxU, k.maxV, k.width, k.height, k.pieceX, k.pieceY})
        mix(size_t(v));
    for (float c : k.corners)
        mix(std::hash<float>()(c));
    return h;
}

// The part of the box inside the area. When they do not meet, the ends fall before the starts,
// which forEachPlace() takes as nothing to visit.
PixelBox ScaledCopies::clipOf(const BoxedQuad& quad, const PixelBox& area) {
    return {std::max(quad.x, area.x0), std::max(quad.y, area.y0),
            std::min(quad.x + quad.width, area.x1), std::min(quad.y + quad.height, area.y1)};
}

template <class Visit>
void ScaledCopies::forEachPlace(const BoxedQuad& quad, const PixelBox& clip, Visit visit) {
    // Past this test the clip lies inside the box, so the differences below are not negative and
    // the divisions round down.
    if (clip.empty()) return;
    // The clip's ends are exclusive, hence the - 1. For a box at x = -100 and a clip from 0 to
    // 200, px runs from 100 / 128 = 0 to 299 / 128 = 2.
    for (int py = (clip.y0 - quad.y) / pieceSize; py <= (clip.y1 - 1 - quad.y) / pieceSize; ++py)
        for (int px = (clip.x0 - quad.x) / pieceSize; px <= (clip.x1 - 1 - quad.x) / pieceSize;
             ++px)
            visit(px, py);
}

template <class Visit>
void ScaledCopies::forEachPiece(const BoxedQuad& quad, const PixelBox& clip, Visit visit) {
    // Large batches are made in parallel first; the lookup below makes whatever is still missing,
    // one piece at a time.
    makeMissingPieces(quad, clip);
    forEachPlace(quad, clip, [&](int px, int py) {
        Piece& piece = pieces_.get(keyOf(quad, px, py), [&] { return makePiece(quad, px, py); });
        visit(piece, quad.x + px * pieceSize, quad.y + py * pieceSize);
    });
}

// A picture coming into view whole (a background at the first frame) has many pieces to make:
// they are made on all cores, from its whole pixels, which other threads may read.
void ScaledCopies::makeMissingPieces(const BoxedQuad& quad, const PixelBox& clip) {
    // With fewer pieces than this to make, they are left to forEachPiece(). A box filling 1920 by
    // 1080 pixels has 15 * 9 = 135 places.
    constexpr size_t many = 8;
    size_t places = 0;
    // Counts before building any key, so that small pictures leave at once.
    forEachPlace(quad, clip, [&](int, int) { ++places; });
    if (places < many) return;
    const SDL_Surface* whole = quad.texture->wholePixels(); // none once packed: the usual case
    if (!whole) return;
    std::vector<std::pair<int, int>> missing;
    forEachPlace(quad, clip, [&](int px, int py) {
        if (!pieces_.contains(keyOf(quad, px, py))) missing.emplace_back(px, py);
    });
    if (missing.size() < many || usableCores() < 2) return;
    // Sized beforehand, so each task writes only its own element and needs no lock.
    std::vector<Piece> made(missing.size());
    parallelFor(missing.size(), [&](size_t i) {
        made[i] = makePiece(quad, missing[i].first, missing[i].second, whole);
    });
    // The cache is filled after the parallel part, on this thread, by moving the finished pieces
    // in.
    for (size_t i = 0; i < missing.size(); ++i)
        pieces_.get(keyOf(quad, missing[i].first, missing[i].second),
                    [&] { return std::move(made[i]); });
}

void ScaledCopies::draw(const BoxedQuad& quad, Color4B color, SDL_Surface* target,
                        const PixelBox& area, const Occlusion* hidden, int draw) {
    // The pieces hold their channels in the target's order, so the tint, a copy of the caller's,
    // has to follow.
    if (swapRedBlue_) std::swap(color.r, color.b);
    PixelBox clip = clipOf(quad, area);
    forEachPiece(quad, clip, [&](const Piece& piece, int left, int top) {
        drawPiece(piece, left, top, clip, color, target, hidden, draw);
    });
}

void ScaledCopies::noteHidden(const BoxedQuad& quad, const PixelBox& area, int draw,
                              Occlusion& hidden) {
    PixelBox clip = clipOf(quad, area);
    forEachPiece(quad, clip, [&](const Piece& piece, int left, int top) {
        // Only a piece opaque throughout counts. One with a single see-through pixel hides nothing
        // here, which costs some drawing but never leaves a hole.
        if (piece.opaque)
            hidden.hide(std::max(left, clip.x0), std::max(top, clip.y0),
                        std::min(left + piece.width, clip.x1),
                        std::min(top + piece.height, clip.y1), draw);
    });
}

bool ScaledCopies::hidesAll(const BoxedQuad& quad, const PixelBox& area) {
    PixelBox clip = clipOf(quad, area);
    // The box leaves part of the area uncovered, so no piece needs to be looked at or made.
    if (clip != area) return false;
    bool opaque = true;
    forEachPiece(quad, clip,
                 [&](const Piece& piece, int, int) { opaque = opaque && piece.opaque; });
    return opaque;
}

ScaledCopies::Key ScaledCopies::keyOf(const BoxedQuad& q, int pieceX, int pieceY) {
    // The box's position is left out, so a picture moved by whole pixels finds its pieces again.
    // Its size and corners are in, as they decide the scaling.
    return {q.texture,
            q.minU,
            q.minV,
            q.maxU,
            q.maxV,
            {q.topLeft.x, q.topLeft.y, q.topRight.x, q.topRight.y, q.bottomLeft.x, q.bottomLeft.y},
            q.width,
            q.height,
            pieceX,
            pieceY};
}

ScaledCopies::Piece ScaledCopies::makePiece(const BoxedQuad& q, int pieceX, int pieceY,
                                            const SDL_Surface* whole) const {
    Piece piece;
    int left = pieceX * pieceSize, top = pieceY * pieceSize;
    // The last piece along a side takes what is left: a width of 300 gives pieces of 128, 128 and
    // 44.
    piece.width = std::min(pieceSize, q.width - left);
    piece.height = std::min(pieceSize, q.height - top);
    piece.pixels.resize(size_t(piece.width) * size_t(piece.height));
    // Each of the box's axes runs along one of the texture's (the box is upright).
    Vec2 perColumn = (q.topRight - q.topLeft) * (1.0f / float(q.width));
    // How far the texel position moves for one pixel down the box; perColumn is the same for one
    // pixel to the right.
    Vec2 perRow = (q.bottomLeft - q.topLeft) * (1.0f / float(q.height));
    // After a quarter turn, going right on the box moves along the texture's v. The columns then
    // take their positions and limits from v and the rows from u.
    bool turned = std::fabs(perColumn.y) > std::fabs(perColumn.x);
    auto along = [turned](Vec2 v, bool columns) { return columns != turned ? v.x : v.y; };
    Taps columns(along(q.topLeft, true), along(perColumn, true), left, piece.width,
                 turned ? q.minV : q.minU, turned ? q.maxV : q.maxU);
    Taps rows(along(q.topLeft, false), along(perRow, false), top, piece.height,
              turned ? q.minU : q.minV, turned ? q.maxU : q.maxV);
    // The texels read, premultiplied and in the target's order.
    const Taps& us = turned ? rows : columns;
    // us and vs name the same two Taps by texture axis, to find the rectangle of texels that has
    // to be read.
    const Taps& vs = turned ? columns : rows;
    int blockWidth = us.highest - us.lowest + 1, blockHeight = vs.highest - vs.lowest + 1;
    std::vector<uint32_t> block(size_t(blockWidth) * size_t(blockHeight));
    if (whole)
        for (int row = 0; row < blockHeight; ++row)
            std::memcpy(block.data() + size_t(row) * size_t(blockWidth),
                        static_cast<const uint8_t*>(whole->pixels) +
                            size_t(vs.lowest + row) * size_t(whole->pitch) + size_t(us.lowest) * 4,
                        size_t(blockWidth) * 4);
    else
        q.texture->copyTexels(us.lowest, vs.lowest, blockWidth, blockHeight, block.data(),
                              blockWidth * 4);
    // Premultiplying comes before mixing, so the colour of clear texels cannot bleed into edges:
    // half opaque red and half clear white gives half-covered red, not pink.
    premultiplyAll(block.data(), block.size(), swapRedBlue_);
    // Steps along u are 1 apart in the block and steps along v a block width, so a row offset plus
    // a column offset finds a texel, turned or not. In a block 40 wide from texel (10, 5), texel
    // (12, 7) is at 2 + 2 * 40 = 82.
    int uBase = us.lowest, vBase = vs.lowest;
    (turned ? rows : columns).toOffsets(uBase, 1);
    (turned ? columns : rows).toOffsets(vBase, blockWidth);
    ScaledLines lines(block, columns);
    for (int y = 0; y < piece.height; ++y) {
        uint32_t* row = piece.pixels.data() + size_t(y) * size_t(piece.width);
        int nearOffset = rows.first[size_t(y)];
        // The near line has nothing to protect; the far one must not overwrite it, so its offset
        // is passed as `keep`. Where clamping made both the same, the second call returns the same
        // line.
        const uint32_t* near = lines.line(nearOffset, -1);
        const uint32_t* far = lines.line(rows.second[size_t(y)], nearOffset);
        mixLines(near, far, rows.weight[size_t(y)], row, size_t(piece.width));
        // Runs of opaque and of see-through pixels; clear ones are left out.
        piece.rowStarts.push_back(int(piece.runs.size()));
        // The common case in backgrounds: the row is one run, and the piece can remain opaque.
        if (allOpaque(row, size_t(piece.width))) {
            piece.runs.push_back({0, piece.width, true});
            continue;
        }
        piece.opaque = false;
        // A run ends where alpha changes between 255, 0 and anything between. Alphas 0, 0, 90,
        // 200, 255, 255 give a see-through run at 2 and an opaque one at 4, each 2 long. A clear
        // row gets no run at all.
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
    // The closing entry lets the last row find its end as the others do, in the next row's start.
    piece.rowStarts.push_back(int(piece.runs.size()));
    return piece;
}

PIXEL_LOOP void ScaledCopies::drawPiece(const Piece& piece, int left, int top, const PixelBox& clip,
                                        Color4B color, SDL_Surface* target, const Occlusion* hidden,
                                        int draw) {
    // Chosen once for the piece: a plain copy or blend, a fade, or a tint with fade. The cheaper
    // loops give way as soon as the colour needs more.
    bool untinted = color.r == 255 && color.g == 255 && color.b == 255;
    bool plain = untinted && color.a == 255;
    const uint32_t tint[3] = {color.r, color.g, color.b};
    int y0 = std::max(clip.y0, top), y1 = std::min(clip.y1, top + piece.height);
    for (int y = y0; y < y1; ++y) {
        int row = y - top;
        const uint32_t* src = piece.pixels.data() + size_t(row) * size_t(piece.width);
        // The pitch is in bytes, so the row is found through a byte pointer. dst is indexed by
        // target x, src by x within the piece.
        auto* dst =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + y * target->pitch);
        for (int r = piece.rowStarts[size_t(row)]; r < piece.rowStarts[size_t(row) + 1]; ++r) {
            const Run& run = piece.runs[size_t(r)];
            int x0 = std::max(clip.x0, left + run.x),
                x1 = std::min(clip.x1, left + run.x + run.length);
            if (x0 >= x1) continue;
            // Draws target pixels a up to b of the current run; it may be called for several parts
            // of a run when others are hidden.
            auto put = [&](int a, int b) {
                const uint32_t* from = src + (a - left);
                if (plain && run.opaque) {
                    // Opaque pixels at full opacity replace what is there, so the target is not
                    // read.
                    std::memcpy(dst + a, from, size_t(b - a) * sizeof(uint32_t));
                } else if (plain) {
                    for (int x = a; x < b; ++x)
                        dst[x] = over(*from++, dst[x]);
                } else if (untinted) {
                    // Faded opaque runs are no longer opaque and have to be blended too.
                    for (int x = a; x < b; ++x)
                        dst[x] = over(faded(*from++, color.a), dst[x]);
                } else {
                    for (int x = a; x < b; ++x)
                        dst[x] = over(modulate(*from++, tint, color.a), dst[x]);
                }
            };
            // Only the stretches that later draws leave visible reach put().
            if (hidden)
                hidden->forEachVisible(y, x0, x1, draw, put);
            else
                put(x0, x1);
        }
    }
}

void ScaledCopies::endFrame() {
    pieces_.endFrame();
}

// Keys know a texture by its address alone, so its pieces must go before another texture can
// appear at that address and be taken for it.
void ScaledCopies::forget(const Texture* texture) {
    pieces_.forget([texture](const Key& key) { return key.texture == texture; });
}

} // namespace engine
