#include "engine/platform/Occlusion.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace engine;

namespace {
using Parts = std::vector<std::pair<int, int>>;

Parts visibleParts(const Occlusion& hidden, int y, int x0, int x1, int draw) {
    Parts parts;
    hidden.forEachVisible(y, x0, x1, draw, [&](int a, int b) { parts.emplace_back(a, b); });
    return parts;
}
} // namespace

// Draw 5 hides [10, 20) and draw 50 the touching [20, 30) of rows 2 to 3; draw 7 hides [40, 50).
TEST(Occlusion, ADrawSkipsOnlyWhatLaterDrawsHide) {
    Occlusion hidden;
    hidden.clear(4);
    hidden.hide(20, 2, 30, 4, 50);
    hidden.hide(10, 2, 20, 4, 5);
    hidden.hide(40, 2, 50, 9, 7); // rows beyond the frame are left out
    hidden.settle();
    struct Case {
        int y, x0, x1, draw;
        Parts visible;
    } cases[] = {
        {2, 0, 60, 1, {{0, 10}, {30, 40}, {50, 60}}}, // before them all
        {3, 12, 45, 1, {{30, 40}}},
        {2, 0, 60, 6, {{0, 40}, {50, 60}}}, // touching spans: hidden only before the earlier
        {2, 0, 60, 7, {{0, 60}}},           // a draw is not hidden by itself
        {1, 0, 60, 1, {{0, 60}}},           // a row nothing hides
        {2, 15, 18, 1, {}},                 // wholly hidden
    };
    for (const Case& c : cases)
        EXPECT_EQ(visibleParts(hidden, c.y, c.x0, c.x1, c.draw), c.visible)
            << "row " << c.y << " [" << c.x0 << ", " << c.x1 << ") draw " << c.draw;
    hidden.clear(4);
    EXPECT_EQ(visibleParts(hidden, 2, 0, 60, 1), (Parts{{0, 60}})) << "a new frame";
}
