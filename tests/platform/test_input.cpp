// SDL input as the engine's input events: mouse as touch 0, fingers as touches of their own,
// the back key, and a window's events (size, minimising) on SDL's dummy video driver.
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/SdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace engine;
using Kind = InputEvent::Kind;

namespace {

class SdlInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Director& director = Director::instance();
        director.reset();
        // 1600x960 pixels: two pixels a scene unit, so conversions are visible.
        director.setOpenGLView(createAutoreleased<View>("test", Size(1600, 960)));
        director.setDesignResolutionSize(800, 480);
    }
    void TearDown() override { Director::instance().setOpenGLView(nullptr); }

    // Window of 800x480 points drawn at 1600x960 pixels.
    std::optional<InputEvent> translate(const SDL_Event& e) {
        return input.translate(e, Vec2(1600, 960), Vec2(800, 480));
    }
    static SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x, e.button.y = y;
        return e;
    }
    static SDL_Event mouseMotion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x, e.motion.y = y;
        return e;
    }
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x, e.tfinger.y = y;
        return e;
    }
    static SDL_Event keyUp(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYUP;
        e.key.keysym.sym = key;
        return e;
    }

    SdlInput input;
};

void expectTouch(const std::optional<InputEvent>& e, Kind kind, int id, Vec2 scene) {
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind, kind);
    EXPECT_EQ(e->id, id);
    EXPECT_FLOAT_EQ(e->location.x, scene.x);
    EXPECT_FLOAT_EQ(e->location.y, scene.y);
}

} // namespace

TEST_F(SdlInputTest, MouseIsTouchZeroWhileTheLeftButtonIsHeld) {
    EXPECT_FALSE(translate(mouseMotion(10, 10))) << "not held";
    EXPECT_FALSE(translate(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT)));
    // Window point (100, 80) is pixel (200, 160): scene (100, 400).
    expectTouch(translate(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 80)), Kind::TouchBegin, 0,
                {100, 400});
    expectTouch(translate(mouseMotion(150, 80)), Kind::TouchMove, 0, {150, 400});
    expectTouch(translate(mouseButton(SDL_MOUSEBUTTONUP, 150, 480)), Kind::TouchEnd, 0, {150, 0});
    EXPECT_FALSE(translate(mouseMotion(10, 10)));
    EXPECT_FALSE(translate(mouseButton(SDL_MOUSEBUTTONUP, 10, 10))) << "no second end";

    SDL_Event fromFinger = mouseButton(SDL_MOUSEBUTTONDOWN, 100, 80);
    fromFinger.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_FALSE(translate(fromFinger)) << "the finger itself counts, not its mouse copy";
}

TEST_F(SdlInputTest, EachHeldFingerIsATouchOfItsOwn) {
    expectTouch(translate(finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f)), Kind::TouchBegin, 1,
                {400, 360});
    expectTouch(translate(finger(SDL_FINGERDOWN, 42, 0.0f, 1.0f)), Kind::TouchBegin, 2, {0, 0});
    expectTouch(translate(finger(SDL_FINGERMOTION, 9001, 0.75f, 0.25f)), Kind::TouchMove, 1,
                {600, 360});
    expectTouch(translate(finger(SDL_FINGERUP, 9001, 0.75f, 0.5f)), Kind::TouchEnd, 1, {600, 240});
    EXPECT_FALSE(translate(finger(SDL_FINGERMOTION, 9001, 0.1f, 0.1f))) << "lifted";
    // A free id is used again.
    expectTouch(translate(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f)), Kind::TouchBegin, 1, {400, 240});
    expectTouch(translate(finger(SDL_FINGERUP, 42, 0.5f, 0.5f)), Kind::TouchEnd, 2, {400, 240});
}

TEST_F(SdlInputTest, EscapeAndBackAreTheBackKey) {
    struct Case {
        SDL_Keycode key;
        KeyCode code;
    };
    for (Case c : {Case{SDLK_ESCAPE, KeyCode::BACK}, Case{SDLK_AC_BACK, KeyCode::BACK},
                   Case{SDLK_SPACE, KeyCode::SPACE}, Case{SDLK_LEFT, KeyCode::LEFT_ARROW},
                   Case{SDLK_RETURN, KeyCode::ENTER}}) {
        auto e = translate(keyUp(c.key));
        ASSERT_TRUE(e) << c.key;
        EXPECT_EQ(e->kind, Kind::KeyRelease);
        EXPECT_EQ(e->id, int(c.code));
    }
    EXPECT_EQ(int(KeyCode::BACK), 6);
    EXPECT_FALSE(translate(keyUp(SDLK_a)));
}

namespace {
class DummyWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        setLogToStderr(false);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        Director::instance().reset();
        std::string error;
        window = SdlWindow::create("Dummy", 640, 360, error);
        ASSERT_TRUE(window) << error;
        Director::instance().setOpenGLView(window);
        Director::instance().setDesignResolutionSize(800, 480);
    }
    void TearDown() override {
        Director::instance().setOpenGLView(nullptr);
        Director::instance().reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        setLogToStderr(true);
    }
    std::vector<InputEvent> poll() {
        std::vector<InputEvent> events;
        EXPECT_TRUE(window->pollEvents([&](const InputEvent& e) { events.push_back(e); }));
        return events;
    }
    // The SDL window of the view (the only one open).
    static SDL_Window* onlyWindow() {
        for (Uint32 id = 1; id < 1000; ++id)
            if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
        return nullptr;
    }
    static void pushWindowEvent(Uint8 which) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = which;
        SDL_PushEvent(&e);
    }
    SdlWindow* window = nullptr;
};
} // namespace

TEST_F(DummyWindowTest, FrameSizeFollowsTheWindow) {
    EXPECT_EQ(window->getFrameSize(), Size(640, 360));
    EXPECT_EQ(Director::instance().getVisibleSize(), Size(854, 480));
    SDL_SetWindowSize(onlyWindow(), 480, 480);
    pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    poll();
    EXPECT_EQ(window->getFrameSize(), Size(480, 480));
    EXPECT_EQ(Director::instance().getVisibleSize(), Size(480, 480));
}

TEST_F(DummyWindowTest, MinimisingGoesToTheBackgroundOnce) {
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED); // from maximised: not a foreground
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    std::vector<InputEvent> events = poll();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Kind::Background);
    EXPECT_EQ(events[1].kind, Kind::Foreground);
}

TEST_F(DummyWindowTest, ClosingTheWindowEndsThePolling) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window->pollEvents([](const InputEvent&) {}));
}
