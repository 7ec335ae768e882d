#pragma once
// Arithmetic on 32-bit pixels with alpha in the top byte, shared by the software renderer's
// parts.
#include <cstdint>

// A function looping over many pixels is also built for AVX2 where the loader picks a
// function's version for the machine (x86-64 Linux): blends multiply 32-bit lanes in one
// instruction there, against several in the baseline's SSE2.
#if defined(__x86_64__) && defined(__linux__) && !defined(__ANDROID__) && defined(__GNUC__)
#define PIXEL_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define PIXEL_LOOP
#endif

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
