#pragma once
// Where a box that moves along a straight step first meets a box that stands still (both
// upright: their sides parallel to the axes).
#include "engine/core/Types.h"

#include <optional>

namespace engine {

// The fraction of `step` (0 to 1) that `moving` travels before it touches `still`, or nothing
// when it passes clear. A box that overlaps `still` already is held at 0 only when the step leads
// deeper in along the axis of least overlap, the way a collision would push it out; otherwise it
// passes.
std::optional<float> sweepBox(const Rect& moving, Vec2 step, const Rect& still);

} // namespace engine
