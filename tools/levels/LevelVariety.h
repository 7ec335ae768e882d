#pragma once
// What a level is made of, for the checks across the game: the mechanics it uses (by the names
// below), its ground sets, the rarer tile and brick kinds, its background and whether it is
// taller than one screen.
//
// Mechanics: "spring", "one-way platform", "elevator moveX", "elevator moveY", the brick kinds
// "CanBreak", "NotBreak", "CoinBreak", "AutoFall", "AutoBreak", the gifts "magnet", "fast",
// "nonstop", the monster names, "gun", "spinner", "spikes", "lava or water".
#include "engine/tmx/TMXMapInfo.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace levels {

struct LevelContents {
    std::set<std::string> mechanics;
    std::set<std::string> grounds;   // "grass", "stone", "sand", "snow"
    std::set<std::string> rareKinds; // of kRareKinds
    std::string background;
    bool tall = false; // more than 480 units high
};

// Tile and brick kinds the compiler offers that few levels use.
extern const std::vector<std::string> kRareKinds;

LevelContents contentsOf(const engine::TMXMapInfo& map);

// A rule across the game and whether the levels meet it, with what misses.
struct VarietyCheck {
    std::string rule;
    bool met = true;
    std::string detail; // what misses, or what was counted
};

// The rules on the levels given by number: each mechanic in at least three levels; at most one
// new mechanic a level (none in levels 26 to 30); at least six tall levels; each ground set and
// background in at least three levels; each rare kind in some level.
std::vector<VarietyCheck> varietyChecks(const std::map<int, LevelContents>& levels);

// The mechanics level `level` uses that no lower-numbered level of `levels` uses.
std::set<std::string> newMechanics(const std::map<int, LevelContents>& levels, int level);

} // namespace levels
