#pragma once
// Decoding of tile layer data: XML tiles, CSV and base64 (plain, zlib, gzip, zstd) (internal).
#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine::tmx::detail {

// Reads the width*height raw gids of a <data> or <chunk> element into `out`; fails on data that
// is malformed or does not hold exactly that many tiles. `layer` names the layer in messages.
void decodeLayerData(pugi::xml_node data, const std::string& layer, int width, int height,
                     std::vector<uint32_t>& out, const std::string& encoding,
                     const std::string& compression);

} // namespace engine::tmx::detail
