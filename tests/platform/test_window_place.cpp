// A saved window place on two displays side by side: a 1920x1080 one at the origin and a
// 1280x1024 one to its right.
#include "engine/platform/WindowPlace.h"

#include <gtest/gtest.h>

using engine::placeOnDisplays;
using engine::ScreenRect;

TEST(WindowPlace, KeptOnTheDisplayHoldingMostOfItAndCentredWhenNoneHoldsAny) {
    const std::vector<ScreenRect> displays = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    using Place = std::optional<std::pair<int, int>>;
    struct Case {
        ScreenRect window;
        Place opens;
    };
    const Case cases[] = {
        {{100, 80, 800, 600}, Place({100, 80})},     // inside the first: left where it is
        {{2000, 300, 800, 600}, Place({2000, 300})}, // inside the second
        {{1800, 100, 800, 600}, Place({1920, 100})}, // mostly on the second: moved into it
        {{1500, 100, 800, 600}, Place({1120, 100})}, // mostly on the first
        {{2500, 900, 800, 600}, Place({2400, 424})}, // below the second's bottom edge
        {{2000, 0, 1600, 1100}, Place({1920, 0})},   // larger than the second: its top-left
        {{5000, 80, 800, 600}, Place()},             // right of both
        {{-900, -700, 800, 600}, Place()},           // above and left of both
    };
    for (const Case& c : cases)
        EXPECT_EQ(placeOnDisplays(c.window, displays), c.opens)
            << "window at " << c.window.x << "," << c.window.y;
    EXPECT_EQ(placeOnDisplays({100, 80, 800, 600}, {}), Place()) << "no display known";
}
