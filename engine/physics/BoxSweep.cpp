/*
 * Finds when a moving box meets a still one by treating each axis apart. For each axis it works
 * out the part of the step during which the two spans overlap, and the boxes meet where both parts
 * coincide. Boxes that overlap from the start are decided by the direction of the step instead.
 */
#include "engine/physics/BoxSweep.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

// The times of the step during which two spans of one axis overlap.
struct Overlap {
    // Fractions of the step: 0 is its start and 1 its end, though either value may lie outside
    // that range.
    float enter, exit;
};

std::optional<Overlap> overlapTimes(float low, float high, float delta, float stillLow,
                                    float stillHigh) {
    // Without movement on this axis the spans overlap throughout or not at all, and dividing by
    // delta would fail. Spans that merely touch count as apart.
    if (delta == 0) {
        if (high <= stillLow || low >= stillHigh) return std::nullopt;
        constexpr float always = std::numeric_limits<float>::infinity();
        return Overlap{-always, always};
    }
    // Span 0..10 moving by 20 towards 30..40 gives a = (30 - 10) / 20 = 1 and b = (40 - 0) / 20 =
    // 2. A negative delta swaps their order, hence the min and max.
    float a = (stillLow - high) / delta, b = (stillHigh - low) / delta;
    return Overlap{std::min(a, b), std::max(a, b)};
}

// For boxes that overlap: whether the step leads deeper into `still`.
bool leadsDeeper(const Rect& moving, Vec2 step, const Rect& still) {
    // How far the box would have to move along each axis to come free; the smaller distance picks
    // the axis.
    float acrossX =
        std::min(moving.getMaxX() - still.getMinX(), still.getMaxX() - moving.getMinX());
    float acrossY =
        std::min(moving.getMaxY() - still.getMinY(), still.getMaxY() - moving.getMinY());
    bool alongX = acrossX < acrossY;
    float along = alongX ? step.x : step.y;
    bool before = alongX ? moving.getMidX() < still.getMidX() : moving.getMidY() < still.getMidY();
    return before ? along > 0 : along < 0;
}

} // namespace

std::optional<float> sweepBox(const Rect& moving, Vec2 step, const Rect& still) {
    auto x =
        overlapTimes(moving.getMinX(), moving.getMaxX(), step.x, still.getMinX(), still.getMaxX());
    auto y =
        overlapTimes(moving.getMinY(), moving.getMaxY(), step.y, still.getMinY(), still.getMaxY());
    if (!x || !y) return std::nullopt;
    float enter = std::max(x->enter, y->enter), exit = std::min(x->exit, y->exit);
    // No hit when the axes never overlap at the same time, when contact comes after the step, or
    // when it has already ended at the start.
    if (enter >= exit || enter > 1 || exit <= 0) return std::nullopt;
    if (enter >= 0) return enter;
    if (leadsDeeper(moving, step, still)) return 0.0f;
    return std::nullopt;
}

} // namespace engine
