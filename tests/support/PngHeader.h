#pragma once
// The start of a PNG file that declares a size: enough for the header check, nothing to decode.
#include <cstdint>
#include <string>

// The first 33 bytes of a PNG: signature and header chunk, declaring width x height.
inline std::string pngHeader(uint32_t width, uint32_t height, const char* type = "IHDR") {
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0d", 12);
    bytes += type;
    for (uint32_t value : {width, height})
        for (int shift : {24, 16, 8, 0})
            bytes += char(value >> shift & 0xff);
    bytes += std::string("\x08\x06\0\0\0\0\0\0\0", 9); // depth, colour, ..., a CRC
    return bytes;
}
