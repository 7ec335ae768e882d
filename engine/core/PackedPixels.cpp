/*
 * Cuts a picture into tiles, compresses each into one shared byte buffer, and copies rectangles
 * back out on demand. The constructor lays the tiles out row by row, and unpacked() relies on that
 * order to find a tile from its column and row. copy() visits the tiles a rectangle touches and
 * takes the pixels of each from unpacked(). The last unpacked tile sits in mutable members, so
 * even const calls write to the object, and threads sharing one need a lock around copy().
 */
#include "engine/core/PackedPixels.h"

#include "engine/core/Check.h"

#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace engine {

namespace {
// Fast to pack on a decoding thread, and within a few percent of the best ratio on pictures.
constexpr int packingLevel = 1;

struct ContextFree {
    void operator()(ZSTD_CCtx* c) const { ZSTD_freeCCtx(c); }
    void operator()(ZSTD_DCtx* d) const { ZSTD_freeDCtx(d); }
};

// Each thread unpacks through a context of its own, made once.
ZSTD_DCtx* unpackingContext() {
    thread_local std::unique_ptr<ZSTD_DCtx, ContextFree> context(ZSTD_createDCtx());
    return context.get();
}
} // namespace

// The column count rounds up: a width of 130 gives (130 + 63) / 64 = 3 columns, the last one 2
// pixels wide.
PackedPixels::PackedPixels(const void* pixels, int pitch, int width, int height)
    : width_(width), height_(height), columns_((width + tileSide - 1) / tileSide) {
    ENGINE_CHECK(width > 0 && height > 0 && pitch >= width * 4,
                 "pixels to pack need a positive size and rows of at least 4 bytes a pixel");
    std::unique_ptr<ZSTD_CCtx, ContextFree> context(ZSTD_createCCtx());
    std::vector<uint32_t> tile(size_t(tileSide) * tileSide);
    // Room for the worst case, so data that does not compress still fits.
    std::vector<uint8_t> packedTile(ZSTD_compressBound(tile.size() * 4));
    for (int top = 0; top < height; top += tileSide)
        for (int left = 0; left < width; left += tileSide) {
            int w = std::min(tileSide, width - left), h = std::min(tileSide, height - top);
            // Rows are closed up to w pixels, so a tile at the right edge is stored without
            // padding; copy() must step through it by that same narrower width.
            for (int y = 0; y < h; ++y)
                std::memcpy(&tile[size_t(y) * w],
                            static_cast<const uint8_t*>(pixels) + size_t(top + y) * pitch +
                                size_t(left) * 4,
                            size_t(w) * 4);
            size_t size = ZSTD_compressCCtx(context.get(), packedTile.data(), packedTile.size(),
                                            tile.data(), size_t(w) * h * 4, packingLevel);
            ENGINE_CHECK(!ZSTD_isError(size), "a tile of pixels could not be packed");
            tiles_.push_back({packed_.size(), size});
            packed_.insert(packed_.end(), packedTile.begin(), packedTile.begin() + long(size));
        }
    packed_.shrink_to_fit();
}

size_t PackedPixels::bytes() const {
    return packed_.capacity() + tiles_.capacity() * sizeof(Tile) +
           unpacked_.capacity() * sizeof(uint32_t);
}

// The pointer holds only until the next call, which may overwrite the buffer with another tile.
// The initial index of -1 matches no tile, so the first call has to unpack.
const uint32_t* PackedPixels::unpacked(int column, int row) const {
    int index = row * columns_ + column;
    if (index == unpackedIndex_) return unpacked_.data();
    unpacked_.resize(size_t(tileSide) * tileSide);
    const Tile& tile = tiles_[size_t(index)];
    size_t size = ZSTD_decompressDCtx(unpackingContext(), unpacked_.data(), unpacked_.size() * 4,
                                      packed_.data() + tile.offset, tile.size);
    ENGINE_CHECK(!ZSTD_isError(size), "a packed tile of pixels could not be unpacked");
    unpackedIndex_ = index;
    return unpacked_.data();
}

void PackedPixels::copy(int x, int y, int w, int h, void* out, int outPitch) const {
    ENGINE_CHECK(x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= width_ && y + h <= height_,
                 "a block of packed pixels was asked for outside the picture");
    if (w == 0 || h == 0) return;
    for (int row = y / tileSide; row * tileSide < y + h; ++row)
        for (int column = x / tileSide; column * tileSide < x + w; ++column) {
            int left = column * tileSide, top = row * tileSide;
            int tileWidth = std::min(tileSide, width_ - left);
            // Clips the rectangle to this tile. With x = 60 and w = 10 in a wide picture, column 0
            // gives 60 to 64 and column 1 gives 64 to 70.
            int x0 = std::max(x, left), x1 = std::min(x + w, left + tileWidth);
            int y0 = std::max(y, top), y1 = std::min(y + h, top + tileSide);
            const uint32_t* tile = unpacked(column, row);
            for (int ty = y0; ty < y1; ++ty)
                std::memcpy(static_cast<uint8_t*>(out) + size_t(ty - y) * outPitch +
                                size_t(x0 - x) * 4,
                            tile + size_t(ty - top) * tileWidth + (x0 - left), size_t(x1 - x0) * 4);
        }
}

} // namespace engine
