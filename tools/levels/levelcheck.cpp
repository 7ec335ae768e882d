// levelcheck: checks level maps with the game's own map reader.
//
//   levelcheck [--root DIR] [--wall-after-finish] [MAP.tmx...]
//
// Without maps it checks DIR/res/maps/map1.tmx .. map30.tmx (DIR defaults to the current
// folder). --wall-after-finish also asks for a wall right of each finish. Prints one line per
// problem; exits 1 when there is any.
#include "tools/levels/LevelCheck.h"
#include "tools/levels/LevelFiles.h"

#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    levels::ToolArguments args = levels::readArguments(argc, argv, {"--wall-after-finish"});
    if (args.help) {
        std::cout << "usage: levelcheck [--root DIR] [--wall-after-finish] [MAP.tmx...]\n";
        return 0;
    }
    levels::CheckOptions options;
    options.wallAfterFinish = args.switches.count("--wall-after-finish") > 0;
    const fs::path& root = args.root;
    const std::vector<std::string>& maps = args.maps;

    levels::FrameSizes frames;
    std::string error;
    if (!levels::loadSheets(root, frames, error)) {
        std::cerr << "levelcheck: " << error << "\n";
        return 2;
    }
    auto backgroundExists = [&](const std::string& name) {
        return !name.empty() && name.find('/') == std::string::npos &&
               fs::is_regular_file(root / "res/bg" / name);
    };

    size_t problems = 0;
    for (const std::string& path : maps) {
        std::string name = fs::path(path).filename().string();
        engine::TMXMapInfo info;
        if (!levels::readMap(path, info, error)) {
            std::cout << name << ": " << error << "\n";
            ++problems;
            continue;
        }
        for (const std::string& p :
             levels::checkLevel(info, name, frames, backgroundExists, options)) {
            std::cout << p << "\n";
            ++problems;
        }
    }
    if (problems) std::cout << problems << " problem(s) in " << maps.size() << " map(s)\n";
    return problems ? 1 : 0;
}
