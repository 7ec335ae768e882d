#include "engine/platform/PacedLoop.h"

#include "engine/platform/FixedStepClock.h"

namespace engine {

void runPacedLoop(double step, const PacedLoopHooks& hooks) {
    FixedStepClock clock(step);
    double last = hooks.now();
    while (hooks.keepGoing()) {
        double now = hooks.now();
        int due = clock.advance(now - last);
        last = now;
        for (int i = 0; i < due; ++i)
            if (!hooks.step()) return;
        hooks.show(due);
        // Vsync may already have used up the wait; a late step is caught up next pass.
        double wait = clock.untilNextStep() - (hooks.now() - last);
        if (wait > 0) hooks.sleep(wait);
    }
}

} // namespace engine
