#pragma once
// The level checker: what a level map must hold for the play scene to load it and for the
// level to be playable. Each problem is one line naming the map, the object and its position
// (file coordinates, as Tiled shows them).
//
//   FrameSizes frames;
//   std::string error;
//   loadFrameSizes({"res/texture/objects.plist"}, frames, error);
//   for (const std::string& p : checkLevel(info, "map1.tmx", frames, backgroundExists)) ...
#include "engine/tmx/TMXMapInfo.h"
#include "tools/levels/LevelGeometry.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace levels {

// Adds the frames of the sheets' property lists (read from disk) to `frames`. False with
// `error` naming the file when one cannot be read.
bool loadFrameSizes(const std::vector<std::string>& plists, FrameSizes& frames, std::string& error);

struct CheckOptions {
    // A column of solid ground from the map's bottom to its top stands right of each finish.
    bool wallAfterFinish = false;
};

// Every problem of the map, in the order found; empty for a good map. `backgroundExists`
// answers whether a "drash" bg picture exists under res/bg/.
std::vector<std::string> checkLevel(const engine::TMXMapInfo& map, const std::string& mapName,
                                    const FrameSizes& frames,
                                    const std::function<bool(const std::string&)>& backgroundExists,
                                    const CheckOptions& options = {});

} // namespace levels
