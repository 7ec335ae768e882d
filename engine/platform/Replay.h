#pragma once
// Replay files: one input event a line, "FRAME KIND [ARGS]", '#' starts a comment.
//   12 touch-begin 0 400 240     touch id, then x and y in scene units (y up)
//   30 touch-move 0 420 240
//   31 touch-end 0 420 240
//   40 pointer-move 300 200      the mouse moved with no button held, x and y in scene units
//   90 key-release 6             a KeyCode value
//   95 key-down Left Shift       a key by its SDL scancode name; key-up lets it go
//   100 pad-down a               a controller button by its SDL name; pad-up lets it go
//   101 pad-axis leftx -32768    a controller axis by its SDL name, at -32768 to 32767
//   110 focus-lost
//   120 background
//   300 foreground
#include "engine/core/Types.h"

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct InputEvent {
    enum class Kind {
        TouchBegin,
        TouchMove,
        TouchEnd,
        PointerMove,
        KeyRelease,
        KeyDown,
        KeyUp,
        PadDown,
        PadUp,
        PadAxis,
        FocusLost,
        FocusGained,
        Background,
        Foreground,
    };
    unsigned frame = 0;
    Kind kind = Kind::TouchBegin;
    int id = 0;    // touch id, KeyCode, ControllerButton or ControllerAxis
    Vec2 location; // scene units
    int value = 0; // an axis position as SDL gives it, -32768 to 32767
    bool operator==(const InputEvent&) const = default;
};

// The longest line a replay may have, and the largest replay file read.
constexpr size_t maxReplayLine = 1024;
constexpr size_t maxReplayBytes = size_t(64) << 20;

// The events of a replay text in frame order (file order within a frame), or nothing with
// `error` naming `fileName`, the line and the problem.
std::optional<std::vector<InputEvent>> parseReplay(const std::string& text,
                                                   const std::string& fileName, std::string& error);
// The events of the replay file at `path`, which must be a regular file of at most
// maxReplayBytes; or nothing with `error` naming the file (and line) and the problem.
std::optional<std::vector<InputEvent>> readReplayFile(const std::string& path, std::string& error);
std::string formatReplayLine(const InputEvent& event);

// Writes the events of a live session as a replay file, line by line as they happen.
class ReplayRecorder {
  public:
    bool open(const std::string& path);
    void record(const InputEvent& event);
    // A write failed (the disk is full, say): the file misses lines.
    bool failed() const { return !out_; }

  private:
    std::ofstream out_;
};

} // namespace engine
