#include "GameRun.h"

#include <gtest/gtest.h>

namespace {
int brightness(engine::Color4B c) {
    return (c.r + c.g + c.b) / 3;
}
} // namespace

TEST(Splash, HandsOverToTheMenuAfterTwoSecondsWithAOneSecondFade) {
    GameRun game;
    for (unsigned frame : {60u, 119u, 150u, 185u})
        game.screenshotAt(frame);
    ASSERT_EQ(game.run(190), 0);
    EXPECT_EQ(game.frameOf("scene", "SplashScreen"), 0);
    EXPECT_EQ(game.frameOf("scene", "MainScene"), 120); // 2 s of 60 frames
    // The splash's white shows until the fade, which is darkest half-way and gone after 1 s.
    engine::Vec2 corner{790, 470};
    EXPECT_GT(brightness(scenePixel(game.screenshot(60), corner)), 240);
    EXPECT_GT(brightness(scenePixel(game.screenshot(119), corner)), 240);
    EXPECT_LT(brightness(scenePixel(game.screenshot(150), corner)), 30);
    EXPECT_GT(brightness(scenePixel(game.screenshot(185), corner)), 100);
    // The loading animation sits around (50, 50).
    EXPECT_GT(nonWhitePixels(game.screenshot(60), engine::Rect(18, 18, 64, 64)), 100);
}
