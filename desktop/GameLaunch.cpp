/*
 * Carries a run from its arguments to its end: the first prepare() parses the command line and
 * fills in the options from defaults and settings, the second passes choices on to the game, and
 * rememberWindow() saves the window's placement afterwards. They share the line and settings
 * members, so the first prepare() has to come before the other two.
 */
#include "GameLaunch.h"

#include "DesktopSettings.h"
#include "engine/platform/Runner.h"
#include "game/PlayScene.h"
#include "game/PlayTrace.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {
// The installed assets beside the binary (bin/../share/nimbolark), or else the built-in folder.
std::string shippedResources() {
    namespace fs = std::filesystem;
    // The error code keeps the filesystem calls from throwing; where the link cannot be read, the
    // built-in folder is used.
    std::error_code ec;
    fs::path binary = fs::read_symlink("/proc/self/exe", ec);
    fs::path installed = binary.parent_path() / NIMBOLARK_DATA_FROM_BIN;
    if (!ec && fs::is_directory(installed / "res", ec))
        return fs::weakly_canonical(installed).string();
    return NIMBOLARK_RES_DIR;
}
} // namespace

std::optional<int> GameLaunch::prepare(const std::vector<std::string>& args, const char* program) {
    std::string save = engine::defaultSavePath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    line = engine::parseCommandLine(args, save);
    switch (line.action) {
    case engine::CommandLine::Action::Help:
        std::fputs(engine::commandLineHelp(program).c_str(), stdout);
        std::printf("\nAssets: %s\n", shippedResources().c_str());
        return 0;
    case engine::CommandLine::Action::Version:
        std::puts("nimbolark " NIMBOLARK_VERSION);
        return 0;
    case engine::CommandLine::Action::Error:
        std::fprintf(stderr, "%s: %s\n", program, line.error.c_str());
        // A bad argument ends with 2 and a message on stderr, while help and version end with 0.
        return 2;
    case engine::CommandLine::Action::Run:
        break;
    }
    engine::RunOptions& options = line.options;
    // Added at the end, after any folders the options already hold.
    options.resourceDirs.push_back(shippedResources());
    options.windowIcon = "res/icon.png";
    // Window runs keep the player's settings; headless runs only those they are given.
    if (options.settingsFile.empty() && !options.headless)
        options.settingsFile =
            engine::defaultSettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (!options.settingsFile.empty()) {
        std::vector<std::string> problems;
        settings.load(options.settingsFile, DesktopSettings::knownKeys(), problems);
        // Comes after the parsing, because apply() looks at the options to see whether a window
        // size was already given.
        DesktopSettings::apply(settings, options, problems);
        for (const std::string& problem : problems)
            std::fprintf(stderr, "%s (the default is used)\n", problem.c_str());
    }
    return std::nullopt;
}

void GameLaunch::prepare(GameApplication& app) const {
    // Copied into the lambda, so the provider does not depend on this object staying alive.
    bool objects = line.options.traceObjects;
    engine::Runner::setPlayStateProvider([objects] { return PlayTrace::state(objects); });
    app.setStartLevel(line.options.startLevel);
    // A draft is named from where the designer stands, not from the resource folders.
    if (!line.options.mapFile.empty())
        PlayScene::setDraftMap(std::filesystem::absolute(line.options.mapFile).string());
}

void GameLaunch::rememberWindow(const char* program) {
    auto placement = engine::Runner::windowPlacement();
    // Without a placement or a settings path there is nothing to keep or nowhere to keep it.
    if (!placement || settings.path().empty()) return;
    DesktopSettings::remember(settings, *placement);
    std::string error;
    // A failed save is reported but leaves the program's exit status as it was.
    if (!settings.save(error)) std::fprintf(stderr, "%s: %s\n", program, error.c_str());
}
