#include "engine/platform/PacedLoop.h"

namespace engine {

namespace {
constexpr double wakeMargin = 1e-4;
}

PacedLoop::PacedLoop(double step, PacedLoopHooks hooks)
    : clock_(step), hooks_(std::move(hooks)), last_(hooks_.now() - step) {
} // the first pass steps at once: a first frame to show

bool PacedLoop::pass() {
    if (!hooks_.keepGoing()) return false;
    double now = hooks_.now();
    int due = clock_.advance(now - last_);
    last_ = now;
    for (int i = 0; i < due; ++i)
        if (!hooks_.step()) return false;
    hooks_.show(due);
    return true;
}

void PacedLoop::rest() {
    // A late step is caught up next pass. Waking a hair after the step is due, never before,
    // spares a pass that finds nothing to do.
    double wait = clock_.untilNextStep() - (hooks_.now() - last_);
    if (wait > 0) hooks_.sleep(wait + wakeMargin);
}

void runPacedLoop(double step, const PacedLoopHooks& hooks) {
    PacedLoop loop(step, hooks);
    while (loop.pass())
        loop.rest();
}

} // namespace engine
