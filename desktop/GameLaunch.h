#pragma once
// What a run of the game needs before it starts, shared by the desktop and the browser entry:
// the command line, the player's settings file, and the game's hooks into the runner.
#include "engine/platform/CommandLine.h"
#include "engine/platform/SettingsFile.h"
#include "game/GameApplication.h"

#include <optional>
#include <string>
#include <vector>

struct GameLaunch {
    engine::CommandLine line;
    engine::SettingsFile settings;

    // Reads the arguments and the settings they lead to. An exit status when the program ends
    // here (help, version, a bad argument), after printing what it has to say.
    std::optional<int> prepare(const std::vector<std::string>& args, const char* program);
    // Hands the run's choices to the game: the trace's play state, the start level, a draft.
    void prepare(GameApplication& app) const;
    // Keeps where the window stood, after a window run.
    void rememberWindow(const char* program);
};
