#pragma once
// The figures of a level that say how much it asks of the player, measured on 32-unit
// columns across the map (y up):
// - ground top of a column: the top of the stack of solid ("border") rectangles standing on
//   the map's bottom edge (rectangles touching or overlapping one another are one stack); a
//   column with none is a pit;
// - ground change: two neighbouring columns that both have ground, with different tops;
// - danger stretch: a longest run of columns that are pits or hold a deadly rectangle;
//   hazards = danger stretches + monsters + guns + spinners;
// - calm: the longest run of columns with no danger, no monster's patrol range, no gun's
//   picture within 150 units and no spinner's circle within 40;
// - respawn gap: the largest distance in x between neighbouring places of the start, the
//   checkpoints and the finish (the centres of their pictures).
#include "engine/tmx/TMXMapInfo.h"
#include "tools/levels/LevelGeometry.h"

#include <map>
#include <string>
#include <vector>

namespace levels {

struct LevelFigures {
    int width = 0, height = 0; // units
    int hazards = 0, groundChanges = 0;
    double hazardsPer1000 = 0, groundChangesPer1000 = 0;
    int calm = 0;       // units
    int respawnGap = 0; // units
};

LevelFigures measureLevel(const engine::TMXMapInfo& map, const FrameSizes& frames);

// The figures of level `level` (1 to 30) that miss what its part of the game asks, each as
// "name value < limit"; empty when it meets them all (or `level` is no level number).
std::vector<std::string> missedFigures(const LevelFigures& figures, int level);

// An average across the game that has a lower limit.
struct GameAverage {
    std::string name;
    double value = 0, limit = 0;
    bool met() const { return value >= limit; }
};

// The averages the game is held to (hazards per 1000 units of levels 26 to 30, ground changes
// per 1000 units of all levels), each over the levels of its range that are present (by level
// number); an average with none present is left out.
std::vector<GameAverage> gameAverages(const std::map<int, LevelFigures>& levels);

} // namespace levels
