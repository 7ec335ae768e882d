#pragma once
// Arithmetic on 32-bit pixels with alpha in the top byte, shared by the software renderer's
// parts.
#include <cstdint>

namespace engine::pixels {

constexpr uint32_t opaque = 0xff000000u;

// a * b / 255, rounded, for a and b up to 255.
inline uint32_t mul255(uint32_t a, uint32_t b) {
    uint32_t x = a * b + 128;
    return (x + (x >> 8)) >> 8;
}

// Red and blue change places.
inline uint32_t swapRedBlue(uint32_t p) {
    return (p & 0xff00ff00u) | (p >> 16 & 0xffu) | (p & 0xffu) << 16;
}

} // namespace engine::pixels
