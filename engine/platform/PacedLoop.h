#pragma once
// The window loop's pacing, apart from SDL so that a fake clock can drive it: fixed steps at
// the pace of real time, at most one shown frame per pass that stepped, and a sleep until the
// next step is due whenever vsync did not hold the loop that long.
#include "engine/platform/FixedStepClock.h"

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

// The loop one pass at a time, for a host that owns the loop (a browser calls one pass per
// frame it shows) or for runPacedLoop below.
class PacedLoop {
  public:
    PacedLoop(double step, PacedLoopHooks hooks);
    // Events, the steps due and the frame they show; false once the loop is over.
    bool pass();
    // Sleeps until the next step is due, unless vsync already used up the wait.
    void rest();

  private:
    FixedStepClock clock_;
    PacedLoopHooks hooks_;
    double last_;
};

// Passes until the loop is over, sleeping between them until the next step is due.
void runPacedLoop(double step, const PacedLoopHooks& hooks);

} // namespace engine
