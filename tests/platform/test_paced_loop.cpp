// The window loop's pacing on a fake clock: frames shown per step at any display rate, with
// vsync or without, and the sleeps between.
#include "engine/platform/PacedLoop.h"

#include <gtest/gtest.h>

using engine::PacedLoopHooks;

namespace {
constexpr double step = 1.0 / 60;

struct Display {
    const char* name;
    double showTakes; // seconds a shown frame holds the loop (vsync, or drawing)
};

struct Tally {
    int steps = 0, shown = 0, passes = 0;
    double slept = 0;
};

// Runs the loop for `seconds` of fake time.
Tally run(const Display& display, double seconds) {
    Tally tally;
    double now = 100;
    const double end = now + seconds;
    PacedLoopHooks hooks;
    hooks.keepGoing = [&] { return now < end && ++tally.passes < 100000; };
    hooks.step = [&] { return ++tally.steps, true; };
    hooks.show = [&](int stepped) {
        if (stepped == 0) return; // as a window does with nothing to redraw
        ++tally.shown;
        now += display.showTakes;
    };
    hooks.now = [&] { return now; };
    hooks.sleep = [&](double s) {
        EXPECT_GT(s, 0);
        EXPECT_LE(s, step + 1e-3);
        tally.slept += s;
        now += s;
    };
    engine::runPacedLoop(step, hooks);
    return tally;
}
} // namespace

TEST(PacedLoop, ShowsAtMostOneFrameAStepAndSleepsWhereVsyncDoesNotHold) {
    const Display displays[] = {
        {"no vsync, instant drawing", 0}, {"no vsync, a millisecond to draw", 0.001},
        {"60 Hz vsync", 1.0 / 60},        {"144 Hz vsync", 1.0 / 144},
        {"240 Hz vsync", 1.0 / 240},
    };
    for (const Display& d : displays) {
        Tally t = run(d, 10);
        EXPECT_NEAR(t.steps, 600, 1) << d.name;
        EXPECT_LE(t.shown, t.steps) << d.name;
        EXPECT_GE(t.shown, t.steps - 1) << d.name << ": each step's frame shown";
        EXPECT_LE(t.passes, t.steps + 1) << d.name << ": no spinning between steps";
        double busy = t.shown * d.showTakes;
        EXPECT_NEAR(t.slept + busy, 10, 2 * step) << d.name << ": the rest of the time asleep";
    }
}

TEST(PacedLoop, SlowDrawingStillStepsInRealTime) {
    Tally t = run({"30 frames a second", 1.0 / 30}, 10);
    EXPECT_NEAR(t.steps, 600, 2);
    EXPECT_NEAR(t.shown, 300, 2) << "two steps a frame";
}

TEST(PacedLoop, FirstPassStepsAtOnceAndAFailedStepEndsTheLoop) {
    double now = 0;
    int steps = 0, shown = 0;
    PacedLoopHooks hooks;
    hooks.keepGoing = [] { return true; };
    hooks.step = [&] { return ++steps < 3; };
    hooks.show = [&](int stepped) { shown += stepped > 0; };
    hooks.now = [&] { return now; };
    hooks.sleep = [&](double s) { now += s; };
    engine::runPacedLoop(step, hooks);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(shown, 2) << "the first frame is shown before any sleep";
}
