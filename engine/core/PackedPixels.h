#pragma once
// RGBA32 pixels kept in a fraction of their size: cut into square tiles, each packed on its own
// (zstd), so that a block of them is unpacked without the rest. Pictures mostly of clear space
// or of smooth colour (sheets, backgrounds) pack 10 to 40 times smaller.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class PackedPixels {
  public:
    // Packs `width` x `height` pixels whose rows lie `pitch` bytes apart.
    PackedPixels(const void* pixels, int pitch, int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // Bytes held, packed tiles and the last one unpacked.
    size_t bytes() const;
    // Unpacks the rectangle (x, y, w, h), which must lie inside the picture, into `out`: rows of
    // `outPitch` bytes.
    void copy(int x, int y, int w, int h, void* out, int outPitch) const;

    // Sides of the tiles, in pixels.
    static constexpr int tileSide = 64;

  private:
    struct Tile {
        size_t offset, size; // in packed_
    };
    const uint32_t* unpacked(int column, int row) const;

    int width_, height_, columns_;
    std::vector<uint8_t> packed_;
    std::vector<Tile> tiles_;
    // Neighbouring blocks share tiles: the last one unpacked is kept.
    mutable int unpackedIndex_ = -1;
    mutable std::vector<uint32_t> unpacked_;
};

} // namespace engine
