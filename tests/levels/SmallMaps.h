#pragma once
// Small level maps written out in a test, read by the game's map reader.
#include "engine/tmx/TMXMapInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace smallmaps {

inline std::string group(const std::string& name, const std::vector<std::string>& objects,
                         const std::string& properties = "") {
    std::string out = "<objectgroup name=\"" + name + "\">" + properties;
    for (const std::string& o : objects)
        out += o;
    return out + "</objectgroup>";
}

// A tile layer of tiles.png (first gid 1): `tiles` are the tile indexes (-1 for none) row by row.
inline std::string tileLayer(int columns, int rows, const std::vector<int>& tiles) {
    std::string csv;
    for (int i = 0; i < columns * rows; ++i)
        csv += (i ? "," : "") + std::to_string(size_t(i) < tiles.size() ? tiles[size_t(i)] + 1 : 0);
    return "<tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"32\" tileheight=\"32\" "
           "tilecount=\"40\" columns=\"8\"><image source=\"tiles.png\" width=\"256\" "
           "height=\"160\"/></tileset><layer name=\"bg1\" width=\"" +
           std::to_string(columns) + "\" height=\"" + std::to_string(rows) +
           "\"><data encoding=\"csv\">" + csv + "</data></layer>";
}

inline engine::TMXMapInfo parsed(int columns, int rows, const std::string& body) {
    std::string xml = "<map version=\"1.8\" orientation=\"orthogonal\" width=\"" +
                      std::to_string(columns) + "\" height=\"" + std::to_string(rows) +
                      "\" tilewidth=\"32\" tileheight=\"32\">" + body + "</map>";
    engine::TMXMapInfo info;
    std::string error;
    auto noFiles = [](const std::string&) { return std::optional<std::string>(); };
    EXPECT_TRUE(engine::parseTMX(xml, "small.tmx", noFiles, info, error)) << error;
    return info;
}

} // namespace smallmaps
