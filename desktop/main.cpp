// The desktop game: reads the command line and runs the game's application through the runner.
#include "DesktopSettings.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/Runner.h"
#include "game/GameApplication.h"
#include "game/PlayScene.h"
#include "game/PlayTrace.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
// The installed assets beside the binary (bin/../share/nimbolark), or else the source tree's.
std::string shippedResources() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path binary = fs::read_symlink("/proc/self/exe", ec);
    fs::path installed = binary.parent_path() / NIMBOLARK_DATA_FROM_BIN;
    if (!ec && fs::is_directory(installed / "res", ec))
        return fs::weakly_canonical(installed).string();
    return NIMBOLARK_RES_DIR;
}
} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string save = engine::defaultSavePath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    engine::CommandLine line = engine::parseCommandLine(args, save);
    switch (line.action) {
    case engine::CommandLine::Action::Help:
        std::fputs(engine::commandLineHelp(argv[0]).c_str(), stdout);
        std::printf("\nAssets: %s\n", shippedResources().c_str());
        return 0;
    case engine::CommandLine::Action::Version:
        std::puts("nimbolark " NIMBOLARK_VERSION);
        return 0;
    case engine::CommandLine::Action::Error:
        std::fprintf(stderr, "%s: %s\n", argv[0], line.error.c_str());
        return 2;
    case engine::CommandLine::Action::Run:
        break;
    }
    line.options.resourceDirs.push_back(shippedResources());
    line.options.windowIcon = "res/icon.png";
    // Window runs keep the player's settings; headless runs only those they are given.
    if (line.options.settingsFile.empty() && !line.options.headless)
        line.options.settingsFile =
            engine::defaultSettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    engine::SettingsFile settings;
    if (!line.options.settingsFile.empty()) {
        std::vector<std::string> problems;
        settings.load(line.options.settingsFile, DesktopSettings::knownKeys(), problems);
        DesktopSettings::apply(settings, line.options, problems);
        for (const std::string& problem : problems)
            std::fprintf(stderr, "%s (the default is used)\n", problem.c_str());
    }
    bool objects = line.options.traceObjects;
    engine::Runner::setPlayStateProvider([objects] { return PlayTrace::state(objects); });
    GameApplication app;
    app.setStartLevel(line.options.startLevel);
    // A draft is named from where the designer stands, not from the resource folders.
    if (!line.options.mapFile.empty())
        PlayScene::setDraftMap(std::filesystem::absolute(line.options.mapFile).string());
    int status = engine::Runner::run(app, line.options);
    if (auto placement = engine::Runner::windowPlacement(); placement && !settings.path().empty()) {
        DesktopSettings::remember(settings, *placement);
        std::string error;
        if (!settings.save(error)) std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    }
    return status;
}
