/*
 * Checks that loading the game's assets yields the named animations with the right frames and
 * delays and logs no error, and that a one-shot effect plays once and then leaves its parent. The
 * tests work on shared singletons, so each one sets the search root and resets the Director first,
 * and resets it again at the end to leave no scene to the next test.
 */
#include "engine/core/AnimationCache.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"
#include "engine/core/SpriteFrameCache.h"
#include "game/Definition.h"
#include "game/SplashScreen.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(SplashAssets, EveryNamedAnimationHasItsFramesAndDelay) {
    FileUtils::instance().setSearchRoots({NIMBOLARK_SOURCE_DIR});
    Director::instance().reset();
    // Declared outside the block so that the scene outlives the log capture and is still held
    // while the animations are checked.
    RefPtr<Scene> splash;
    {
        LogCapture log;
        splash = SplashScreen::createScene();
        for (const auto& line : log.lines)
            EXPECT_NE(line.rfind("ERROR", 0), 0u) << line;
    }

    struct Expected {
        const char* name;
        size_t frames;
        float delay;
        const char* firstFrame;
    } expected[] = {
        {"anim_coin", 5, 0.2f, "coin1.png"},
        {"anim_twinkle", 20, 0.06f, "twinkle1.png"},
        {"anim_explosion", 5, 0.1f, "ex1.png"},
        {"bat", 2, 0.2f, "bat1.png"},
        {"snail", 2, 0.1f, "snail1.png"},
        {"flyFly", 2, 0.1f, "flyFly1.png"},
        {"bee", 2, 0.1f, "bee1.png"},
        {"barnacle", 2, 0.1f, "barnacle1.png"},
        {"slime", 2, 0.1f, "slime1.png"},
        {"poker", 2, 0.5f, "poker1.png"},
        {"anim_smoke", 10, 0.1f, "s1.png"},
        {"anim_ex_ghost", 14, 0.1f, "exghost1.png"},
        {"anim_smoke_land", 21, 0.02f, "exland1.png"},
        {"anim_fire_shoot", 3, 0.1f, "fire1.png"},
        {"anim_ghost", 2, 0.2f, "ghost1.png"},
    };
    for (const Expected& e : expected) {
        Animation* animation = AnimationCache::instance().getAnimation(e.name);
        ASSERT_NE(animation, nullptr) << e.name;
        EXPECT_EQ(animation->getFrameCount(), e.frames) << e.name;
        EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), e.delay) << e.name;
        // Compares pointers: the animation must use the cached frame object itself, and start with
        // the first picture.
        EXPECT_EQ(animation->getFrames().front().get(),
                  SpriteFrameCache::instance().getSpriteFrameByName(e.firstFrame))
            << e.name;
    }
    Director::instance().reset();
}

TEST(SharedHelpers, OneShotAnimationPlaysOnceAtItsPointAndRemovesItself) {
    FileUtils::instance().setSearchRoots({NIMBOLARK_SOURCE_DIR});
    Director::instance().reset();
    // Loads the assets without building a splash scene.
    SplashScreen::loadAssets();
    Scene* scene = Scene::create();
    Director::instance().runWithScene(scene);
    Director::instance().mainLoop();
    Definition::addAnimationInNode(scene, "anim_explosion", 120, 80);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    // The pointer is good only until the effect removes itself, so after the last loop the scene
    // is asked and not the effect.
    auto* effect = static_cast<Sprite*>(scene->getChildren().front());
    EXPECT_EQ(effect->getPosition(), Vec2(120, 80));
    EXPECT_EQ(effect->getLocalZOrder(), 100);
    Director::instance().mainLoop();
    EXPECT_EQ(effect->getSpriteFrame(),
              SpriteFrameCache::instance().getSpriteFrameByName("ex1.png"));
    // 5 × 0.1 s is 30 frames at 60 a second; with the pass above, the effect has had 31 and must
    // be gone.
    for (int frame = 0; frame < 30; ++frame)
        Director::instance().mainLoop(); // 5 frames of 0.1 s
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    Director::instance().reset();
}
