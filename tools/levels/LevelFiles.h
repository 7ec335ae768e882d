#pragma once
// Reading the level files from a source tree: the shipped maps and the sprite sheets' frame
// sizes. Shared by levelcheck and levelstats.
#include "engine/tmx/TMXMapInfo.h"
#include "tools/levels/LevelGeometry.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace levels {

constexpr int kShippedLevels = 30;

// The command line of a level tool: [--root DIR] [SWITCH...] [MAP.tmx...], where the switches
// are those in `known`. Without maps: the shipped maps under the root (default ".").
struct ToolArguments {
    std::filesystem::path root = ".";
    std::vector<std::string> maps;
    std::set<std::string> switches; // those given
    bool help = false;              // -h or --help
};
ToolArguments readArguments(int argc, char** argv, const std::set<std::string>& known);

// ROOT/res/maps/map1.tmx .. map30.tmx.
std::vector<std::string> shippedMaps(const std::filesystem::path& root);

// The frame sizes of the four sheets under ROOT/res/texture. False with `error` naming the
// file when one cannot be read.
bool loadSheets(const std::filesystem::path& root, FrameSizes& frames, std::string& error);

// Reads and parses a map file. False with `error` saying why (naming the file).
bool readMap(const std::string& path, engine::TMXMapInfo& info, std::string& error);

// N of a file named mapN.tmx, 0 for any other name.
int levelNumber(const std::string& path);

} // namespace levels
