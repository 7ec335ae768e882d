#pragma once
// Reads the game's command line into RunOptions.
#include "engine/platform/RunOptions.h"

#include <string>
#include <vector>

namespace engine {

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    RunOptions options;
    std::string error; // one line, for Action::Error
};

// `args` without the program name. `defaultSave` is used when --save is not given.
CommandLine parseCommandLine(const std::vector<std::string>& args, const std::string& defaultSave);

// $XDG_DATA_HOME/nimbolark/progress.sqlite, or under ~/.local/share when it is not absolute.
std::string defaultSavePath(const char* xdgDataHome, const char* home);

// The text of --help.
std::string commandLineHelp(const std::string& program);

} // namespace engine
