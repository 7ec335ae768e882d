// Pixels packed in tiles give back exactly the pixels they were made from, a block at a time.
#include "engine/core/PackedPixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace engine;

TEST(PackedPixels, EveryBlockUnpacksToThePixelsItWasPackedFrom) {
    // Two tiles and a part across, two and a part down; each pixel its own value.
    constexpr int width = 150, height = 140, pitch = width * 4 + 8; // rows with padding
    std::vector<uint8_t> bytes(size_t(pitch) * height);
    auto at = [&](int x, int y) { return reinterpret_cast<uint32_t*>(&bytes[y * pitch]) + x; };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *at(x, y) = uint32_t(y) << 16 | uint32_t(x) | (x % 7 == 0 ? 0xff000000u : 0u);
    PackedPixels packed(bytes.data(), pitch, width, height);
    EXPECT_LT(packed.bytes(), bytes.size()) << "packing made nothing smaller";

    struct Block {
        int x, y, w, h;
    };
    for (Block b : std::vector<Block>{{0, 0, width, height}, // the whole picture
                                      {60, 60, 10, 10},      // across four tiles
                                      {128, 0, 22, height},  // the narrow last column
                                      {0, 128, width, 12},   // the short last row
                                      {149, 139, 1, 1},      // the last pixel
                                      {5, 5, 0, 3}}) {       // nothing
        SCOPED_TRACE(testing::Message() << b.x << "," << b.y << " " << b.w << "x" << b.h);
        std::vector<uint32_t> out(size_t(b.w) * b.h + 1, 0xdeadbeef);
        packed.copy(b.x, b.y, b.w, b.h, out.data(), b.w * 4);
        for (int y = 0; y < b.h; ++y)
            for (int x = 0; x < b.w; ++x)
                ASSERT_EQ(out[size_t(y * b.w + x)], *at(b.x + x, b.y + y))
                    << "at " << x << "," << y;
        EXPECT_EQ(out.back(), 0xdeadbeef) << "wrote past the block";
    }
}
