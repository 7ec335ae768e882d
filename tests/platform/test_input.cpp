// SDL input as the engine's input events: mouse as touch 0, fingers as touches of their own,
// keys by their place, game controllers, and a window's events (size, focus, minimising) on
// SDL's dummy video driver.
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/SdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace engine;
using Kind = InputEvent::Kind;

namespace {

// Feeds SDL events to the engine's input and window code and checks the events and sizes that come
// out. The first fixture builds SDL_Event values by hand and passes them straight to
// SdlInput::translate, which answers with an InputEvent or nothing, so it opens no window. The
// second opens an SdlWindow and pushes events onto SDL's own queue, which pollEvents then drains.
// Both set up the Director that the whole process shares. Held touches and the minimised state
// last from one event to the next, so the order of calls within a test matters.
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
        // Mouse positions come in window points with y downwards, while the scene's y goes up:
        // point (10, 10) is pixel (20, 20), or 10 scene units from the left and the top, hence
        // (10, 480 - 10) = (10, 470).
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
    // SDL gives a finger's place as fractions of the window, not points: (0.5, 0.25) is pixel
    // (800, 240), so scene (400, 360).
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x, e.tfinger.y = y;
        return e;
    }
    static SDL_Event key(Uint32 type, SDL_Scancode place, SDL_Keycode printed) {
        SDL_Event e{};
        e.type = type;
        e.key.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = place;
        e.key.keysym.sym = printed;
        return e;
    }

    // Remembers the held button and fingers between calls. GoogleTest builds a new fixture for
    // each test, so nothing held in one test leaks into the next.
    SdlInput input;
};

// The ASSERT guards the dereferences below it, but it returns from this helper only; the calling
// test goes on after a missing event.
void expectTouch(const std::optional<InputEvent>& e, Kind kind, int id, Vec2 scene) {
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind, kind);
    EXPECT_EQ(e->id, id);
    EXPECT_FLOAT_EQ(e->location.x, scene.x);
    EXPECT_FLOAT_EQ(e->location.y, scene.y);
}

} // namespace

TEST_F(SdlInputTest, MouseIsTouchZeroWhileTheLeftButtonIsHeldAndElseAPointerMove) {
    expectTouch(translate(mouseMotion(10, 10)), Kind::PointerMove, 0, {10, 470});
    EXPECT_FALSE(translate(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT)));
    // Window point (100, 80) is pixel (200, 160): scene (100, 400).
    expectTouch(translate(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 80)), Kind::TouchBegin, 0,
                {100, 400});
    expectTouch(translate(mouseMotion(150, 80)), Kind::TouchMove, 0, {150, 400});
    // The release carries a position of its own: y 480 is the window's bottom edge, scene y 0.
    expectTouch(translate(mouseButton(SDL_MOUSEBUTTONUP, 150, 480)), Kind::TouchEnd, 0, {150, 0});
    expectTouch(translate(mouseMotion(10, 10)), Kind::PointerMove, 0, {10, 470});
    EXPECT_FALSE(translate(mouseButton(SDL_MOUSEBUTTONUP, 10, 10))) << "no second end";

    // SDL can also report a finger as a mouse press, marked with SDL_TOUCH_MOUSEID. Taking both
    // would make two touches of one finger.
    SDL_Event fromFinger = mouseButton(SDL_MOUSEBUTTONDOWN, 100, 80);
    fromFinger.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_FALSE(translate(fromFinger)) << "the finger itself counts, not its mouse copy";
}

// SDL's finger ids are arbitrary numbers, so each held finger gets the lowest free id from 1 up, 0
// being the mouse's. Here 9001 takes 1 and 42 takes 2; once 9001 lifts, finger 7 gets 1 while 42
// keeps 2.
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

// Keys count by their place: on a French layout the key at A's place prints Q and still walks.
TEST_F(SdlInputTest, KeysAreReadByTheirPlaceWhateverTheLayout) {
    struct Case {
        SDL_Scancode place;
        SDL_Keycode printed;
        KeyCode code;
    };
    // Letters count up from KEY_A, so Q is 16 further on. Digits count up from KEY_0, although
    // SDL's scancodes put 0 after 9, which is why both 1 and 0 are tried. F1 and keypad 4 are
    // expected as OTHER_KEYS plus their scancode.
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KeyCode::BACK},
        {SDL_SCANCODE_AC_BACK, SDLK_AC_BACK, KeyCode::BACK},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, KeyCode::SPACE},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, KeyCode::LEFT_ARROW},
        {SDL_SCANCODE_RIGHT, SDLK_RIGHT, KeyCode::RIGHT_ARROW},
        {SDL_SCANCODE_UP, SDLK_UP, KeyCode::UP_ARROW},
        {SDL_SCANCODE_DOWN, SDLK_DOWN, KeyCode::DOWN_ARROW},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KeyCode::ENTER},
        {SDL_SCANCODE_A, SDLK_q, KeyCode::KEY_A},
        {SDL_SCANCODE_W, SDLK_z, KeyCode::KEY_W},
        {SDL_SCANCODE_D, SDLK_d, KeyCode::KEY_D},
        {SDL_SCANCODE_S, SDLK_s, KeyCode::KEY_S},
        {SDL_SCANCODE_P, SDLK_p, KeyCode::KEY_P},
        {SDL_SCANCODE_Q, SDLK_a, KeyCode(int(KeyCode::KEY_A) + 16)}, // prints A, is Q's key
        {SDL_SCANCODE_Z, SDLK_w, KeyCode::KEY_Z},
        {SDL_SCANCODE_1, SDLK_AMPERSAND, KeyCode(int(KeyCode::KEY_0) + 1)},
        {SDL_SCANCODE_0, SDLK_a, KeyCode::KEY_0},
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KeyCode::LEFT_SHIFT},
        {SDL_SCANCODE_F1, SDLK_F1, KeyCode(int(KeyCode::OTHER_KEYS) + SDL_SCANCODE_F1)},
        {SDL_SCANCODE_KP_4, SDLK_KP_4, KeyCode(int(KeyCode::OTHER_KEYS) + SDL_SCANCODE_KP_4)},
    };
    for (const Case& c : cases) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            auto e = translate(key(type, c.place, c.printed));
            ASSERT_TRUE(e) << SDL_GetScancodeName(c.place);
            EXPECT_EQ(e->kind, type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp);
            EXPECT_EQ(e->id, int(c.code)) << SDL_GetScancodeName(c.place);
        }
    }
    EXPECT_FALSE(translate(key(SDL_KEYUP, SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN)));
    // SDL sends further key-downs while a key is held, with repeat set. Dropping them leaves one
    // KeyDown for each press.
    SDL_Event repeat = key(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT);
    repeat.key.repeat = 1;
    EXPECT_FALSE(translate(repeat)) << "a held key's repeats";
}

namespace {
class DummyWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // SDL picks its video driver while the subsystem starts, so the hint has to be set before
        // that.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        setLogToStderr(false);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        Director::instance().reset();
        std::string error;
        window = SdlWindow::create("Dummy", {640, 360, {}, {}, false}, error);
        ASSERT_TRUE(window) << error;
        Director::instance().setOpenGLView(window);
        Director::instance().setDesignResolutionSize(800, 480);
    }
    void TearDown() override {
        // The Director gives up the view before SDL's video ends, because SDL destroys any window
        // still open at that point.
        Director::instance().setOpenGLView(nullptr);
        Director::instance().reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        setLogToStderr(true);
    }
    std::vector<InputEvent> poll() {
        std::vector<InputEvent> events;
        // The expectation makes a quit request fail the test, so a test that wants one must call
        // pollEvents itself.
        EXPECT_TRUE(window->pollEvents([&](const InputEvent& e) { events.push_back(e); }));
        return events;
    }
    // The SDL window of the view (the only one open).
    static SDL_Window* onlyWindow() {
        // SDL numbers windows from 1 and returns null for an id not in use, so the first hit is
        // the open window.
        for (Uint32 id = 1; id < 1000; ++id)
            if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
        return nullptr;
    }
    static void pushWindowEvent(Uint8 which) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = which;
        // SDL copies the event into its queue, so the local may go out of scope. No window id is
        // filled in: the tests rely on pollEvents taking the event without one.
        SDL_PushEvent(&e);
    }
    SdlWindow* window = nullptr;
};
} // namespace

// The scene stays 480 high and its width follows the frame's shape, whatever the design width of
// 800: 480 * 640 / 360 = 853.3, rounded up to 854, and a square frame gives 480.
TEST_F(DummyWindowTest, FrameSizeFollowsTheWindow) {
    EXPECT_EQ(window->getFrameSize(), Size(640, 360));
    EXPECT_EQ(Director::instance().getVisibleSize(), Size(854, 480));
    SDL_SetWindowSize(onlyWindow(), 480, 480);
    pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    poll();
    EXPECT_EQ(window->getFrameSize(), Size(480, 480));
    EXPECT_EQ(Director::instance().getVisibleSize(), Size(480, 480));
}

TEST_F(DummyWindowTest, LosingTheFocusOrMinimisingLetsGoOfHeldInput) {
    // Event by event: the first restore gives nothing, the lost focus gives FocusLost, the first
    // minimise FocusLost and Background, the second only FocusLost, and the last restore
    // Foreground.
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED); // from maximised: not a foreground
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    std::vector<Kind> kinds;
    for (const InputEvent& e : poll())
        kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::FocusLost, Kind::FocusLost, Kind::Background,
                                        Kind::FocusLost, Kind::Foreground}))
        << "focus lost before the background, the background once";
}

// The whole list is compared, so an extra event, say one left over from opening the window, would
// fail this too.
TEST_F(DummyWindowTest, GainingTheFocusIsAnEventOfItsOwn) {
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    std::vector<Kind> kinds;
    for (const InputEvent& e : poll())
        kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::FocusLost, Kind::FocusGained}));
}

// Alt+Enter switches to full screen and is no Return key for the game.
TEST_F(DummyWindowTest, TheFullScreenKeyIsNotGameInput) {
    // The release must be swallowed as well as the press, or the game would see a KeyUp for a key
    // that never went down.
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = SDL_SCANCODE_RETURN;
        e.key.keysym.sym = SDLK_RETURN;
        e.key.keysym.mod = KMOD_LALT;
        SDL_PushEvent(&e);
    }
    EXPECT_TRUE(poll().empty());
}

TEST_F(DummyWindowTest, ClosingTheWindowEndsThePolling) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window->pollEvents([](const InputEvent&) {}));
}

TEST_F(DummyWindowTest, PlacementKeepsTheWindowedSizeAndPlaceThroughFullScreen) {
    SDL_Window* sdl = onlyWindow();
    ASSERT_NE(sdl, nullptr);
    SDL_SetWindowPosition(sdl, 40, 30);
    SDL_SetWindowSize(sdl, 700, 400);
    // Lets the window take in its new place and size before it goes full screen.
    poll();
    window->toggleFullscreen();
    // Delivers whatever events the switch queued; the remembered 700x400 at (40, 30) must survive
    // them.
    poll();
    WindowPlacement placed = window->placement();
    EXPECT_TRUE(placed.fullscreen);
    EXPECT_EQ(placed.width, 700);
    EXPECT_EQ(placed.height, 400);
    EXPECT_EQ(placed.x, 40);
    EXPECT_EQ(placed.y, 30);
    window->toggleFullscreen();
    // Asked without a poll in between, so the flag has to be right as soon as the toggle returns.
    EXPECT_FALSE(window->placement().fullscreen);
}
