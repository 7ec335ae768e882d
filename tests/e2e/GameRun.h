#pragma once
// Runs the game binary headless on a private save file and reads back what it did.
#include "engine/core/Types.h"

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

struct TraceLine {
    unsigned frame = 0;
    std::string kind;  // "log", "sound", "scene", "play" or "exit"
    std::string value; // text values unescaped, others as written
};

class GameRun {
  public:
    GameRun();
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Replay lines ("FRAME event ..."); touches are in scene units.
    void addEvent(const std::string& line) { replay_ += line + "\n"; }
    // A tap: touch begins at `frame` and ends two frames later at the same place.
    void tap(unsigned frame, engine::Vec2 at);
    void screenshotAt(unsigned frame) { screenshotFrames_.push_back(frame); }
    // Runs the binary as a user who does not own the run's files (nobody when the tests run as
    // root), in a folder anyone may write; run() gives cannotChangeUser where that is refused.
    void runAsAnotherUser() { anotherUser_ = true; }
    static constexpr int cannotChangeUser = 126;
    // Runs the binary for `frames` frames; returns its exit status.
    int run(unsigned frames, const std::vector<std::string>& extraArgs = {});

    const std::vector<TraceLine>& trace() const { return trace_; }
    std::vector<std::string> logs() const;
    std::vector<std::string> values(const std::string& kind) const;
    // First frame at which a line of that kind and value appears, or -1.
    int frameOf(const std::string& kind, const std::string& value) const;
    std::filesystem::path screenshot(unsigned frame) const;
    std::filesystem::path savePath() const { return dir_ / "progress.sqlite"; }
    const std::filesystem::path& dir() const { return dir_; }

  private:
    std::filesystem::path dir_;
    std::string replay_;
    std::vector<unsigned> screenshotFrames_;
    std::vector<TraceLine> trace_;
    bool anotherUser_ = false;
};

// Starts `args` (the program first), its standard error going to `errors` and its standard
// output dropped; with `anotherUser`, as nobody when run as root.
pid_t startProcess(const std::vector<std::string>& args, const std::filesystem::path& errors,
                   bool anotherUser = false);
// Waits for it to end: its exit status, or 128 plus the signal that ended it.
int exitStatusOf(pid_t pid);

// RGBA of a pixel in a PNG, x from the left and y from the TOP, in pixels.
engine::Color4B pixelAt(const std::filesystem::path& png, int x, int y);
// How many pixels of a rectangle given in scene units are not white.
int nonWhitePixels(const std::filesystem::path& png, engine::Rect sceneRect);
// How many pixels of a rectangle given in scene units differ between two pictures.
int differingPixels(const std::filesystem::path& first, const std::filesystem::path& second,
                    engine::Rect sceneRect);
// Pixel of a point given in scene units (origin bottom-left) on an 800 x 480 run.
engine::Color4B scenePixel(const std::filesystem::path& png, engine::Vec2 scenePoint);
