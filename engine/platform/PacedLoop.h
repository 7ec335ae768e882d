#pragma once
// The window loop's pacing, apart from SDL so that a fake clock can drive it: fixed steps at
// the pace of real time, at most one shown frame per pass that stepped, and a sleep until the
// next step is due whenever vsync did not hold the loop that long.
#include <functional>

namespace engine {

struct PacedLoopHooks {
    // Handles pending events; false once the loop is to end (window closed, run over).
    std::function<bool()> keepGoing;
    // One fixed step; false stops the loop (an error).
    std::function<bool()> step;
    // Shows the frame after `stepped` steps (0 when only events came in); may wait for vsync.
    std::function<void(int stepped)> show;
    // Seconds on a monotonic clock, and a sleep of about that many seconds.
    std::function<double()> now;
    std::function<void(double)> sleep;
};

void runPacedLoop(double step, const PacedLoopHooks& hooks);

} // namespace engine
