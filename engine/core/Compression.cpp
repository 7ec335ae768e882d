/*
 * Packs and unpacks strings through zstd and takes a CRC-32 through zlib, keeping no state between
 * calls.
 */
#include "engine/core/Compression.h"

#include <zlib.h>
#include <zstd.h>

namespace engine {

namespace {
constexpr int compressionLevel = 9; // near the best ratio on paths, and quick on long ones
}

std::string compressBytes(const std::string& bytes) {
    std::string frame(ZSTD_compressBound(bytes.size()), '\0');
    size_t size =
        ZSTD_compress(frame.data(), frame.size(), bytes.data(), bytes.size(), compressionLevel);
    // A failed compression gives an empty string, which decompressBytes refuses.
    frame.resize(ZSTD_isError(size) ? 0 : size);
    return frame;
}

std::optional<std::string> decompressBytes(const std::string& frame, size_t limit) {
    unsigned long long size = ZSTD_getFrameContentSize(frame.data(), frame.size());
    // The size stated in the frame is checked before the buffer is allocated, so a frame claiming
    // 2000 bytes against a limit of 1000 costs no memory.
    if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN || size > limit)
        return std::nullopt;
    std::string bytes(size_t(size), '\0');
    size_t got = ZSTD_decompress(bytes.data(), bytes.size(), frame.data(), frame.size());
    if (ZSTD_isError(got) || got != size) return std::nullopt;
    return bytes;
}

uint32_t checksumOf(const std::string& bytes) {
    return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
}

} // namespace engine
