#pragma once
// The size a PNG file declares, read from its header before anything is decoded, so that a
// small file declaring a huge picture is refused instead of taking gigabytes.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

constexpr int maxPictureSide = 16384;
constexpr long long maxPicturePixels = 64LL << 20; // 256 MB of RGBA pixels

struct PictureSize {
    int width = 0, height = 0;
};

// The size declared by the PNG whose file starts with `bytes` (at least its first 24), or
// nothing with `error` saying why: not a PNG, no header, or a size beyond the limits.
std::optional<PictureSize> pngSizeOf(std::string_view bytes, std::string& error);
// The same for the file at `path`.
std::optional<PictureSize> pngFileSize(const std::string& path, std::string& error);

} // namespace engine
