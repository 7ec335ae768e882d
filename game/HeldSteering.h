#pragma once

// Which way the held keys, buttons and stick steer. Each source (a bit: one per key, the
// d-pad, the stick) holds a direction or lets go; when both directions are held, the one held
// last wins.
class HeldSteering {
  public:
    static constexpr unsigned padButton = 1u << 30, padStick = 1u << 31;
    // The source bit of the n-th key bound to a direction.
    static unsigned key(unsigned n) { return 1u << (n < 29 ? n : 29); }

    // -1 for left, 1 for right.
    void hold(int direction, unsigned source, bool held);
    // The stick walks past half way and lets go inside 0.3, so a resting stick does not jitter.
    void moveStick(float x);
    // -1, 0 or 1.
    int direction() const;

  private:
    unsigned left = 0, right = 0;
    int last = 0;
};
