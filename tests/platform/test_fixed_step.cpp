// Fixed 1/60 s steps from real frame times: the pace of real time at any display rate.
#include "engine/platform/FixedStepClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using engine::FixedStepClock;

namespace {
constexpr double step = 1.0 / 60;

// Steps per display frame for `frames` frames of `period` seconds, each off by up to `jitter`.
std::vector<int> stepsPerFrame(double period, int frames, double jitter = 0) {
    FixedStepClock clock(step);
    std::vector<int> steps;
    for (int i = 0; i < frames; ++i) {
        double wobble = jitter * std::sin(i * 1.7); // repeatable, both ways
        steps.push_back(clock.advance(period + wobble));
    }
    return steps;
}
int total(const std::vector<int>& steps) {
    int sum = 0;
    for (int s : steps)
        sum += s;
    return sum;
}
} // namespace

TEST(FixedStepClock, KeepsSixtyStepsASecondAtAnyDisplayRate) {
    for (double hz : {30.0, 59.94, 60.0, 75.0, 120.0, 144.0, 240.0}) {
        int frames = int(hz * 600); // ten minutes
        int steps = total(stepsPerFrame(1 / hz, frames, 0.0005));
        EXPECT_NEAR(steps, 36000, 1) << hz << " Hz: no drift over ten minutes";
    }
}

TEST(FixedStepClock, SixtyHertzWithJitterStepsOnceEveryFrame) {
    for (int steps : stepsPerFrame(step, 3600, 0.002))
        ASSERT_EQ(steps, 1);
}

TEST(FixedStepClock, FasterDisplaysShareStepsEvenly) {
    std::vector<int> at120 = stepsPerFrame(1.0 / 120, 240, 0.0002);
    for (size_t i = 1; i < at120.size(); ++i)
        ASSERT_EQ(at120[i - 1] + at120[i], 1) << "frame " << i;
    for (int steps : stepsPerFrame(1.0 / 30, 300, 0.001))
        ASSERT_EQ(steps, 2);
}

TEST(FixedStepClock, StallIsNotCaughtUpInABurst) {
    FixedStepClock clock(step, 0.25);
    EXPECT_EQ(clock.advance(5.0), 15) << "capped at a quarter of a second";
    EXPECT_EQ(clock.advance(-1.0), 0) << "a clock going back counts as no time";
    EXPECT_EQ(clock.advance(step), 1);
}
