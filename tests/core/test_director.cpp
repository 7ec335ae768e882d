/*
 * Checks how the director maps screen pixels to design units, changes scenes and runs frames. The
 * resolution cases set the director up from a reset, while the others start from the fixture's
 * running scene and move time on with runFrames. A replaced scene gives way at a later frame, so
 * the running scene is looked at before and after frames pass. Counters raised by timers show
 * which scenes got their frames, and a recording renderer shows what a fade draws.
 */
#include "support/SceneFixture.h"

#include "engine/core/Layer.h"
#include "engine/core/Renderer.h"
#include "engine/core/TransitionFade.h"

using namespace engine;

struct ResolutionCase {
    Size pixels;
    Size visible;
};

class FixedHeight : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(FixedHeight, WidthFollowsTheAspectRoundedUp) {
    auto& director = Director::instance();
    // This suite does not use the scene fixture, so it clears what an earlier test left in the
    // shared director.
    director.reset();
    View* view = View::createWithTitle("t");
    view->setFrameSize(GetParam().pixels);
    director.setOpenGLView(view);
    // The height of 480 holds and the width is worked out anew: 1920 / 1080 * 480 is 853.3,
    // rounded up to 854, while 1024 x 768 gives 640, less than the 800 asked for.
    director.setDesignResolutionSize(800, 480);
    EXPECT_EQ(director.getVisibleSize(), GetParam().visible);
    EXPECT_EQ(director.getVisibleOrigin(), Vec2(0, 0));
}

INSTANTIATE_TEST_SUITE_P(Screens, FixedHeight,
                         ::testing::Values(ResolutionCase{{1920, 1080}, {854, 480}},
                                           ResolutionCase{{800, 480}, {800, 480}},
                                           ResolutionCase{{1280, 720}, {854, 480}},
                                           ResolutionCase{{2400, 1080}, {1067, 480}},
                                           ResolutionCase{{1024, 768}, {640, 480}}));

using Scenes = SceneFixture;

// The view has 2 pixels to a unit and y runs the other way, so (400, 120) becomes 400 * 2 = 800
// and (480 - 120) * 2 = 720.
TEST_F(Scenes, TouchPointsConvertFromViewTopLeftToSceneBottomLeft) {
    View* view = View::createWithTitle("t");
    view->setFrameSize({1600, 960});
    Director::instance().setOpenGLView(view);
    EXPECT_EQ(Director::instance().convertToGL({0, 0}), Vec2(0, 480));
    EXPECT_EQ(Director::instance().convertToGL({1600, 960}), Vec2(800, 0));
    EXPECT_EQ(Director::instance().convertToUI({400, 120}), Vec2(800, 720));
}

TEST_F(Scenes, ReplaceCleansUpTheOldSceneAtTheNextFrame) {
    Node* node = Node::create();
    scene->addChild(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 0, "tick");
    Scene* next = Scene::create();
    Director::instance().replaceScene(next);
    EXPECT_EQ(Director::instance().getRunningScene(), scene);
    runFrames(1);
    EXPECT_EQ(Director::instance().getRunningScene(), next);
    // The swap comes before the old scene's timers would fire in that frame.
    EXPECT_EQ(ticks, 0);
}

TEST_F(Scenes, PoppingTheLastSceneEndsTheApplication) {
    Director::instance().popScene();
    EXPECT_TRUE(Director::instance().isEnded());
}

TEST_F(Scenes, StoppedAnimationRunsNoFrames) {
    Node* node = Node::create();
    scene->addChild(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 0, "tick");
    Director::instance().stopAnimation();
    runFrames(10);
    Director::instance().startAnimation();
    runFrames(1);
    // The ten stopped frames are not made up for afterwards.
    EXPECT_EQ(ticks, 1);
}

TEST_F(Scenes, FadeRunsTheNewSceneAtOnceAndHandsOverAfterItsLength) {
    Scene* next = Scene::create();
    Node* node = Node::create();
    next->addChild(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 0, "tick");
    std::vector<Scene*> shown;
    Director::instance().setSceneChangeListener([&](Scene* s) { shown.push_back(s); });
    Director::instance().replaceScene(TransitionFade::create(1.0f, next));
    runFrames(59);
    // Until the fade is over the running scene is the transition itself. One second is 60 frames,
    // so frame 59 is the last before the new scene takes over.
    EXPECT_NE(Director::instance().getRunningScene(), next);
    runFrames(1);
    EXPECT_EQ(Director::instance().getRunningScene(), next);
    EXPECT_EQ(shown.size(), 2u); // the fade, then the new scene
    EXPECT_EQ(shown.back(), next);
    // At least a tick a frame means the new scene ran under the fade, not just after it.
    EXPECT_GE(ticks, 60);
}

namespace {
// Keeps fill colours in drawing order and drops their place, which is enough to tell a scene's
// layer from the cover over it.
class FillRecorder : public Renderer {
  public:
    void drawTexture(const TextureQuad&, const AffineTransform&) override {}
    void fillRect(const Rect&, const AffineTransform&, Color4B color) override {
        fills.push_back(color);
    }
    Rect visibleRect() const override { return Rect(0, 0, 800, 480); }
    std::vector<Color4B> fills;
};
} // namespace

TEST_F(Scenes, FadeShowsTheOldSceneThenTheNewOneUnderAPartialCover) {
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    Scene* next = Scene::create();
    next->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    Director::instance().replaceScene(TransitionFade::create(1.0f, next));
    // A quarter into the fade the old scene shows, three quarters in the new one.
    for (auto [frames, shown] : {std::pair{15, Color4B(255, 0, 0, 255)},
                                 std::pair{30, Color4B(0, 0, 255, 255)}}) {
        // The counts add up: 15 frames, then 30 more, stand at 15/60 and 45/60 of the fade.
        runFrames(frames);
        FillRecorder recorder;
        Director::instance().drawScene(recorder);
        ASSERT_EQ(recorder.fills.size(), 2u); // the scene's layer, then the cover
        EXPECT_EQ(recorder.fills[0], shown);
        EXPECT_GT(recorder.fills[1].a, 64);
        EXPECT_LT(recorder.fills[1].a, 192);
    }
}
