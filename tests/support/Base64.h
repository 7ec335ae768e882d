/*
 * Packs three bytes at a time into 24 bits and writes them as four six-bit digits.
 */
#pragma once
// Base64 encoding, for writing map layer data in tests and benchmarks.
#include <algorithm>
#include <cstdint>
#include <string>

inline std::string base64(const std::string& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t v = 0;
        for (size_t k = 0; k < 3; ++k)
            v = v << 8 | (k < n ? uint8_t(bytes[i + k]) : 0u);
        // n bytes fill n + 1 digits and '=' pads the rest: "M" alone (77) gives "TQ==".
        for (size_t k = 0; k < 4; ++k)
            out += k <= n ? digits[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}
