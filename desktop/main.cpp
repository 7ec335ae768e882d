// The desktop game: reads the command line and runs the game's application through the runner.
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

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string save = engine::defaultSavePath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    engine::CommandLine line = engine::parseCommandLine(args, save);
    switch (line.action) {
    case engine::CommandLine::Action::Help:
        std::fputs(engine::commandLineHelp(argv[0]).c_str(), stdout);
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
    line.options.resourceDirs.push_back(NIMBOLARK_RES_DIR);
    bool objects = line.options.traceObjects;
    engine::Runner::setPlayStateProvider([objects] { return PlayTrace::state(objects); });
    GameApplication app;
    app.setStartLevel(line.options.startLevel);
    // A draft is named from where the designer stands, not from the resource folders.
    if (!line.options.mapFile.empty())
        PlayScene::setDraftMap(std::filesystem::absolute(line.options.mapFile).string());
    return engine::Runner::run(app, line.options);
}
