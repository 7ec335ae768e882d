#pragma once
// Compact bytes for saving: zstd frames and a CRC-32 checksum.
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

std::string compressBytes(const std::string& bytes);
// The bytes of one zstd frame, or nothing when it is not one or would exceed `limit` bytes.
std::optional<std::string> decompressBytes(const std::string& frame, size_t limit);
uint32_t checksumOf(const std::string& bytes);

} // namespace engine
