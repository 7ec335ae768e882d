#pragma once
// Turns real time into a whole number of fixed steps. The time left over carries into the next
// frame, so steps keep pace with real time at any display rate without drifting. The carry
// starts a quarter step in: frame times jitter around their mean, and that margin keeps a
// display at the step rate (or twice or half of it) at a steady count of steps a frame
// instead of flickering between counts. A gap longer than `maxGap` (a stall, a debugger) is
// cut short instead of being caught up in a burst.
namespace engine {

class FixedStepClock {
  public:
    explicit FixedStepClock(double step, double maxGap = 0.25)
        : step_(step), maxGap_(maxGap), carry_(step / 4) {}

    // The steps to run for `elapsed` seconds of real time since the last call.
    int advance(double elapsed) {
        if (elapsed < 0) elapsed = 0;
        if (elapsed > maxGap_) elapsed = maxGap_;
        carry_ += elapsed;
        int steps = int(carry_ / step_);
        carry_ -= steps * step_;
        return steps;
    }
    // Real time left until the next step is due.
    double untilNextStep() const { return step_ - carry_; }

  private:
    double step_, maxGap_;
    double carry_;
};

} // namespace engine
