#pragma once
// The player's settings file read into the run: which keys play, and how the window opens.
//   keys.left = Left, A          window.width = 1280      window.fullscreen = false
#include "engine/platform/RunOptions.h"
#include "engine/platform/SettingsFile.h"

#include <string>
#include <vector>

class DesktopSettings {
  public:
    DesktopSettings() = delete;
    static const std::vector<std::string>& knownKeys();
    // Binds the keys the file names and sets the window options the command line left open;
    // what the file cannot give keeps its default, with the reason in `problems`.
    static void apply(const engine::SettingsFile& file, engine::RunOptions& options,
                      std::vector<std::string>& problems);
    // Keeps where the window stood for the next run.
    static void remember(engine::SettingsFile& file, const engine::WindowPlacement& placement);
};
