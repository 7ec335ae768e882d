// A window on SDL's offscreen driver shows a frame only when the scene would look different,
// or when the window asks to be drawn again.
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Animate.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"
#include "engine/platform/SdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace engine;

namespace {

SpriteFrame* square(const char* name) {
    Texture* texture = Texture::createPlaceholder(name);
    return SpriteFrame::create(texture, Rect(0, 0, 16, 16));
}

class FrameSkip : public ::testing::Test {
  protected:
    void SetUp() override {
        setLogToStderr(false);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        // Drawn in memory, without loading a GL driver.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        Director& director = Director::instance();
        director.reset();
        std::string error;
        window = SdlWindow::create("test", {320, 192, {}, {}, false}, error);
        ASSERT_TRUE(window) << error;
        director.setOpenGLView(window);
        director.setDesignResolutionSize(800, 480);
        scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(0, 0, 64, 255)));
        sprite = Sprite::createWithSpriteFrame(square("a"));
        sprite->setPosition(400, 240);
        scene->addChild(sprite);
        director.runWithScene(scene);
        director.mainLoop();
    }
    void TearDown() override {
        Director::instance().reset();
        Director::instance().setOpenGLView(nullptr);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        for (const char* hint :
             {SDL_HINT_VIDEODRIVER, SDL_HINT_RENDER_DRIVER, SDL_HINT_FRAMEBUFFER_ACCELERATION})
            SDL_ResetHint(hint);
        setLogToStderr(true);
    }
    // Frames shown over `steps` steps, one draw after each.
    int shownOver(int steps) {
        int shown = 0;
        for (int i = 0; i < steps; ++i) {
            Director::instance().mainLoop();
            shown += window->draw();
        }
        return shown;
    }

    SdlWindow* window = nullptr;
    Scene* scene = nullptr;
    Sprite* sprite = nullptr;
};

} // namespace

TEST_F(FrameSkip, StillSceneIsShownOnceThenNotAgain) {
    EXPECT_TRUE(window->draw()) << "the first frame";
    EXPECT_EQ(shownOver(120), 0);
}

TEST_F(FrameSkip, EveryChangeToThePictureIsShownOnce) {
    Sprite* s = sprite;
    Scene* root = scene;
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"moved", [s] { s->setPosition(401, 240); }},
        {"turned", [s] { s->setRotation(10); }},
        {"tinted", [s] { s->setColor(Color3B(255, 0, 0)); }},
        {"faded", [s] { s->setOpacity(128); }},
        {"new frame", [s] { s->setSpriteFrame(square("b")); }},
        {"child added", [root] { root->addChild(Sprite::createWithSpriteFrame(square("c"))); }},
        {"child removed", [root] { root->getChildren().back()->removeFromParent(); }},
        {"hidden", [s] { s->setVisible(false); }},
    };
    window->draw();
    for (const auto& c : changes) {
        c.change();
        EXPECT_EQ(shownOver(10), 1) << c.name;
    }
}

TEST_F(FrameSkip, LoopingAnimationIsShownAtEachOfItsFrames) {
    Animation* animation = Animation::create();
    animation->addSpriteFrame(square("one"));
    animation->addSpriteFrame(square("two"));
    animation->setDelayPerUnit(0.1f); // a new frame every 6 steps
    sprite->runAction(RepeatForever::create(Animate::create(animation)));
    window->draw();
    EXPECT_EQ(shownOver(60), 10);
}

TEST_F(FrameSkip, ExposedOrResizedWindowIsDrawnAgain) {
    window->draw();
    for (Uint8 what :
         {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_RESTORED}) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        SDL_PushEvent(&event);
        window->pollEvents([](const InputEvent&) {});
        EXPECT_TRUE(window->needsRedraw()) << int(what);
        EXPECT_EQ(shownOver(10), 1) << int(what);
    }
}
