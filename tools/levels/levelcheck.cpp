// levelcheck: checks level maps with the game's own map reader.
//
//   levelcheck [--root DIR] [MAP.tmx...]
//
// Without maps it checks DIR/res/maps/map1.tmx .. map30.tmx (DIR defaults to the current
// folder). Prints one line per problem; exits 1 when there is any.
#include "tools/levels/LevelCheck.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr int kLevels = 30;

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

int main(int argc, char** argv) {
    fs::path root = ".";
    std::vector<std::string> maps;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--root" && i + 1 < argc)
            root = argv[++i];
        else if (arg == "--help" || arg == "-h") {
            std::cout << "usage: levelcheck [--root DIR] [MAP.tmx...]\n";
            return 0;
        } else
            maps.push_back(arg);
    }
    if (maps.empty())
        for (int n = 1; n <= kLevels; ++n)
            maps.push_back((root / "res/maps" / ("map" + std::to_string(n) + ".tmx")).string());

    levels::FrameSizes frames;
    std::string error;
    std::vector<std::string> sheets;
    for (const char* s : {"objects", "texture", "effects", "loading"})
        sheets.push_back((root / "res/texture" / (std::string(s) + ".plist")).string());
    if (!levels::loadFrameSizes(sheets, frames, error)) {
        std::cerr << "levelcheck: " << error << "\n";
        return 2;
    }
    auto backgroundExists = [&](const std::string& name) {
        return !name.empty() && name.find('/') == std::string::npos &&
               fs::is_regular_file(root / "res/bg" / name);
    };
    engine::TMXFileLoader loader = [](const std::string& path) { return readFile(path); };

    size_t problems = 0;
    for (const std::string& path : maps) {
        std::string name = fs::path(path).filename().string();
        auto xml = readFile(path);
        engine::TMXMapInfo info;
        if (!xml) {
            std::cout << name << ": cannot be read (" << path << ")\n";
            ++problems;
            continue;
        }
        if (!engine::parseTMX(*xml, path, loader, info, error)) {
            std::cout << name << ": " << error << "\n";
            ++problems;
            continue;
        }
        for (const std::string& p : levels::checkLevel(info, name, frames, backgroundExists)) {
            std::cout << p << "\n";
            ++problems;
        }
    }
    if (problems) std::cout << problems << " problem(s) in " << maps.size() << " map(s)\n";
    return problems ? 1 : 0;
}
