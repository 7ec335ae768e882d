/*
 * Turns a tool's command line into a list of maps and reads those maps and the sprite sheets from
 * disk. Paths are built from the root folder that readArguments() settles, so it comes first;
 * loadSheets() and readMap() then fill the caller's objects or return false with an error text.
 */
#include "tools/levels/LevelFiles.h"

#include "tools/levels/LevelCheck.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace levels {

namespace {
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

ToolArguments readArguments(int argc, char** argv, const std::set<std::string>& known) {
    ToolArguments a;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--root" && i + 1 < argc)
            a.root = argv[++i];
        else if (arg == "--help" || arg == "-h")
            a.help = true;
        else if (known.count(arg))
            a.switches.insert(arg);
        else
            a.maps.push_back(arg);
    }
    // Waits until the loop is done, because --root may come after other arguments and the default
    // maps depend on it.
    if (a.maps.empty()) a.maps = shippedMaps(a.root);
    return a;
}

std::vector<std::string> shippedMaps(const fs::path& root) {
    std::vector<std::string> maps;
    for (int n = 1; n <= kShippedLevels; ++n)
        maps.push_back((root / "res/maps" / ("map" + std::to_string(n) + ".tmx")).string());
    return maps;
}

bool loadSheets(const fs::path& root, FrameSizes& frames, std::string& error) {
    std::vector<std::string> sheets;
    for (const char* s : {"objects", "texture", "effects", "loading"})
        sheets.push_back((root / "res/texture" / (std::string(s) + ".plist")).string());
    return loadFrameSizes(sheets, frames, error);
}

bool readMap(const std::string& path, engine::TMXMapInfo& info, std::string& error) {
    auto xml = readFile(path);
    if (!xml) {
        error = "cannot be read (" + path + ")";
        return false;
    }
    // Lets the parser fetch further files that the map refers to, through the same reader.
    engine::TMXFileLoader loader = [](const std::string& p) { return readFile(p); };
    return engine::parseTMX(*xml, path, loader, info, error);
}

int levelNumber(const std::string& path) {
    static const std::regex name(R"(map([0-9]+)\.tmx)");
    std::smatch m;
    std::string file = fs::path(path).filename().string();
    // The whole file name must match: "map12.tmx" gives 12, "map12.tmx.bak" and "mymap1.tmx" give
    // 0.
    return std::regex_match(file, m, name) ? std::stoi(m[1]) : 0;
}

} // namespace levels
