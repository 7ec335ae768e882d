// levelstats: the figures of level maps (see LevelStats.h), one table row per map, with what
// each level misses of the limits for its part of the game, then the averages across the game;
// with --variety, what each level is made of and the rules across the game (LevelVariety.h).
//
//   levelstats [--root DIR] [--check] [--variety] [MAP.tmx...]
//
// Without maps it measures DIR/res/maps/map1.tmx .. map30.tmx. With --check it exits 1 when a
// map misses a limit or an average (or, with --variety, a rule) misses its own.
#include "tools/levels/LevelStats.h"
#include "tools/levels/LevelFiles.h"
#include "tools/levels/LevelVariety.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

namespace {

std::string joined(const std::vector<std::string>& parts, const char* between = "; ") {
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : between) + p;
    return out;
}

struct Level {
    std::string name;
    int number = 0; // 0 for a map that is no numbered level
    engine::TMXMapInfo info;
};

// Prints the figures table and the averages; true when something misses.
bool printFigures(const std::vector<Level>& maps, const levels::FrameSizes& frames) {
    std::cout << "| map | size | hazards/1000px (count) | ground changes/1000px (count) | calm px "
                 "| respawn gap px | limits |\n|---|---|---|---|---|---|---|\n";
    bool missed = false;
    std::map<int, levels::LevelFigures> byLevel;
    for (const Level& level : maps) {
        levels::LevelFigures f = levels::measureLevel(level.info, frames);
        std::vector<std::string> misses = levels::missedFigures(f, level.number);
        missed = missed || !misses.empty();
        if (level.number) byLevel[level.number] = f;
        std::string result = !level.number    ? "-"
                             : misses.empty() ? "met"
                                              : "MISSED " + joined(misses);
        std::printf("| %s | %d x %d | %.2f (%d) | %.2f (%d) | %d | %d | %s |\n", level.name.c_str(),
                    f.width, f.height, f.hazardsPer1000, f.hazards, f.groundChangesPer1000,
                    f.groundChanges, f.calm, f.respawnGap, result.c_str());
    }
    std::cout << "\n";
    for (const levels::GameAverage& a : levels::gameAverages(byLevel)) {
        std::printf("%s: %.2f (at least %.1f)%s\n", a.name.c_str(), a.value, a.limit,
                    a.met() ? "" : " MISSED");
        missed = missed || !a.met();
    }
    return missed;
}

// Prints what each numbered level is made of and the rules across the game; true on a miss.
bool printVariety(const std::vector<Level>& maps) {
    std::map<int, levels::LevelContents> byLevel;
    for (const Level& level : maps)
        if (level.number) byLevel[level.number] = levels::contentsOf(level.info);
    std::cout << "| level | new mechanics | other mechanics | ground | background | rare kinds | "
                 "tall |\n|---|---|---|---|---|---|---|\n";
    for (const auto& [number, c] : byLevel) {
        std::set<std::string> fresh = levels::newMechanics(byLevel, number);
        std::vector<std::string> others;
        for (const std::string& m : c.mechanics)
            if (!fresh.count(m)) others.push_back(m);
        std::printf(
            "| %d | %s | %s | %s | %s | %s | %s |\n", number,
            joined({fresh.begin(), fresh.end()}, ", ").c_str(), joined(others, ", ").c_str(),
            joined({c.grounds.begin(), c.grounds.end()}, ", ").c_str(), c.background.c_str(),
            joined({c.rareKinds.begin(), c.rareKinds.end()}, ", ").c_str(), c.tall ? "yes" : "");
    }
    std::cout << "\n";
    bool missed = false;
    for (const levels::VarietyCheck& v : levels::varietyChecks(byLevel)) {
        std::printf("%s: %s%s%s\n", v.rule.c_str(), v.met ? "met" : "MISSED",
                    v.detail.empty() ? "" : " ", v.detail.c_str());
        missed = missed || !v.met;
    }
    return missed;
}

} // namespace

int main(int argc, char** argv) {
    levels::ToolArguments args = levels::readArguments(argc, argv, {"--check", "--variety"});
    if (args.help) {
        std::cout << "usage: levelstats [--root DIR] [--check] [--variety] [MAP.tmx...]\n";
        return 0;
    }
    levels::FrameSizes frames;
    std::string error;
    if (!levels::loadSheets(args.root, frames, error)) {
        std::cerr << "levelstats: " << error << "\n";
        return 2;
    }
    std::vector<Level> maps;
    bool unreadable = false;
    for (const std::string& path : args.maps) {
        Level level{fs::path(path).filename().string(), levels::levelNumber(path), {}};
        if (level.number > levels::kShippedLevels) level.number = 0;
        if (!levels::readMap(path, level.info, error)) {
            std::cerr << level.name << ": " << error << "\n";
            unreadable = true;
            continue;
        }
        maps.push_back(std::move(level));
    }
    bool missed =
        args.switches.count("--variety") ? printVariety(maps) : printFigures(maps, frames);
    if (unreadable) return 2;
    return args.switches.count("--check") && missed ? 1 : 0;
}
