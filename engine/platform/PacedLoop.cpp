#include "engine/platform/PacedLoop.h"

#include "engine/platform/FixedStepClock.h"

namespace engine {

namespace {
constexpr double wakeMargin = 1e-4;
}

void runPacedLoop(double step, const PacedLoopHooks& hooks) {
    FixedStepClock clock(step);
    double last = hooks.now() - step; // the first pass steps at once: a first frame to show
    while (hooks.keepGoing()) {
        double now = hooks.now();
        int due = clock.advance(now - last);
        last = now;
        for (int i = 0; i < due; ++i)
            if (!hooks.step()) return;
        hooks.show(due);
        // Vsync may already have used up the wait; a late step is caught up next pass. Waking
        // a hair after the step is due, never before, spares a pass that finds nothing to do.
        double wait = clock.untilNextStep() - (hooks.now() - last);
        if (wait > 0) hooks.sleep(wait + wakeMargin);
    }
}

} // namespace engine
