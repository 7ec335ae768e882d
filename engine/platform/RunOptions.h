#pragma once
// What a run of the game is asked to do, as the command line gives it.
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct ScreenshotRequest {
    unsigned frame = 0;
    std::string file;
};

// Where a window stands: its size in points, its place on the desktop (unset: centred) and
// whether it fills its display.
struct WindowPlacement {
    int width = 0, height = 0;
    std::optional<int> x, y;
    bool fullscreen = false;
};

struct RunOptions {
    bool headless = false;
    bool mute = false;
    // The player's volumes, 0 (off) to 100.
    int musicVolume = 70, effectsVolume = 100;
    bool showBodies = false; // outline the physics bodies over the picture
    // Screen size in pixels; zero means the default of the mode (window or headless).
    int width = 0, height = 0;
    // Where a window opens (its size is width x height).
    std::optional<int> windowX, windowY;
    bool fullscreen = false;
    // A picture among the resources that the window shows as its icon; empty for none.
    std::string windowIcon;
    // Level to start in, skipping splash and menu; 0 is the normal start. The game reads it.
    int startLevel = 0;
    std::optional<unsigned> frames;
    std::string replayFile, recordFile, traceFile;
    std::string screenshotFile; // of the last frame
    std::vector<ScreenshotRequest> screenshotsAt;
    std::string saveFile;
    // The player's settings (keys, window); empty for none.
    std::string settingsFile;
    // A map file played as a level instead of a numbered one; the game reads it.
    std::string mapFile;
    // Whether the play state of the trace lists the map's tagged objects.
    bool traceObjects = false;
    std::vector<std::string> resourceDirs;
};

} // namespace engine
