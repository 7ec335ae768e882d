/*
 * Takes the width and height a PNG declares from its first 24 bytes and refuses sizes beyond the
 * limits. pngFileSize loads just those bytes and leaves every check to pngSizeOf, which sets the
 * error at the first one that fails.
 */
#include "engine/core/ImageHeader.h"

#include <cstdint>
#include <fstream>

namespace engine {

namespace {
constexpr std::string_view signature = "\x89PNG\r\n\x1a\n";
constexpr size_t headerEnd = 24; // signature, chunk length and type, width, height

uint32_t bigEndianAt(std::string_view bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}
} // namespace

std::optional<PictureSize> pngSizeOf(std::string_view bytes, std::string& error) {
    if (bytes.substr(0, signature.size()) != signature) {
        error = "not a PNG picture";
        return std::nullopt;
    }
    // The length is tested first because substr(12, 4) throws on fewer than 12 bytes.
    if (bytes.size() < headerEnd || bytes.substr(12, 4) != "IHDR") {
        error = "no PNG header";
        return std::nullopt;
    }
    uint32_t width = bigEndianAt(bytes, 16), height = bigEndianAt(bytes, 20);
    // The product is taken in 64 bits. 8192 x 8192 is exactly the allowed total and passes, while
    // 16384 x 16384 passes the side test but fails this one.
    if (width == 0 || height == 0 || width > uint32_t(maxPictureSide) ||
        height > uint32_t(maxPictureSide) ||
        (long long)width * (long long)height > maxPicturePixels) {
        error = "declares " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels; pictures may have at most " + std::to_string(maxPictureSide) +
                " a side and " + std::to_string(maxPicturePixels) + " in all";
        return std::nullopt;
    }
    return PictureSize{int(width), int(height)};
}

std::optional<PictureSize> pngFileSize(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the file";
        return std::nullopt;
    }
    std::string start(headerEnd, '\0');
    in.read(start.data(), std::streamsize(start.size()));
    // Cutting to the bytes really read makes a short file fail the length test instead of showing
    // zeros as its size.
    start.resize(size_t(in.gcount()));
    return pngSizeOf(start, error);
}

} // namespace engine
