// levelstats: the figures of level maps (see LevelStats.h), one table row per map, with what
// each level misses of the limits for its part of the game, then the averages across the game.
//
//   levelstats [--root DIR] [--check] [MAP.tmx...]
//
// Without maps it measures DIR/res/maps/map1.tmx .. map30.tmx. With --check it exits 1 when a
// map misses a limit or an average misses its own.
#include "tools/levels/LevelStats.h"
#include "tools/levels/LevelFiles.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

namespace {

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : "; ") + p;
    return out;
}

void printRow(const std::string& name, const levels::LevelFigures& f, const std::string& result) {
    std::printf("| %s | %d x %d | %.2f (%d) | %.2f (%d) | %d | %d | %s |\n", name.c_str(), f.width,
                f.height, f.hazardsPer1000, f.hazards, f.groundChangesPer1000, f.groundChanges,
                f.calm, f.respawnGap, result.c_str());
}

} // namespace

int main(int argc, char** argv) {
    levels::ToolArguments args = levels::readArguments(argc, argv, {"--check"});
    if (args.help) {
        std::cout << "usage: levelstats [--root DIR] [--check] [MAP.tmx...]\n";
        return 0;
    }
    bool check = args.switches.count("--check") > 0;

    levels::FrameSizes frames;
    std::string error;
    if (!levels::loadSheets(args.root, frames, error)) {
        std::cerr << "levelstats: " << error << "\n";
        return 2;
    }
    std::cout << "| map | size | hazards/1000px (count) | ground changes/1000px (count) | calm px "
                 "| respawn gap px | limits |\n|---|---|---|---|---|---|---|\n";
    bool missed = false, unreadable = false;
    std::map<int, levels::LevelFigures> byLevel;
    for (const std::string& path : args.maps) {
        std::string name = fs::path(path).filename().string();
        engine::TMXMapInfo info;
        if (!levels::readMap(path, info, error)) {
            std::cerr << name << ": " << error << "\n";
            unreadable = true;
            continue;
        }
        levels::LevelFigures f = levels::measureLevel(info, frames);
        int level = levels::levelNumber(path);
        std::vector<std::string> misses = levels::missedFigures(f, level);
        missed = missed || !misses.empty();
        if (level >= 1 && level <= levels::kShippedLevels) byLevel[level] = f;
        printRow(name, f,
                 level < 1 || level > levels::kShippedLevels ? "-"
                 : misses.empty()                            ? "met"
                                                             : "MISSED " + joined(misses));
    }
    std::cout << "\n";
    for (const levels::GameAverage& a : levels::gameAverages(byLevel)) {
        std::printf("%s: %.2f (at least %.1f)%s\n", a.name.c_str(), a.value, a.limit,
                    a.met() ? "" : " MISSED");
        missed = missed || !a.met();
    }
    if (unreadable) return 2;
    return check && missed ? 1 : 0;
}
