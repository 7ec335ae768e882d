// Game controllers as input events: presses, releases and axes, a controller plugged in and
// unplugged while running (SDL's virtual joystick), and axis positions.
#include "engine/core/Controller.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlControllers.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

using namespace engine;
using Kind = InputEvent::Kind;

namespace {

InputEvent pad(Kind kind, int id, int value = 0) {
    InputEvent e;
    e.kind = kind;
    e.id = id;
    e.value = value;
    return e;
}

class Controllers : public ::testing::Test {
  protected:
    void SetUp() override { setLogToStderr(false); }
    void TearDown() override { setLogToStderr(true); }

    void translate(const SDL_Event& e) {
        controllers.translate(e, [this](const InputEvent& ie) { events.push_back(ie); });
    }
    void button(SDL_JoystickID which, SDL_GameControllerButton b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = which;
        e.cbutton.button = Uint8(b);
        e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        translate(e);
    }
    void axis(SDL_JoystickID which, SDL_GameControllerAxis a, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = which;
        e.caxis.axis = Uint8(a);
        e.caxis.value = value;
        translate(e);
    }
    void removed(SDL_JoystickID which) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERDEVICEREMOVED;
        e.cdevice.which = which;
        translate(e);
    }
    // Handles the pending SDL events as the window does.
    void pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            translate(e);
    }

    SdlControllers controllers;
    std::vector<InputEvent> events;
};

} // namespace

TEST_F(Controllers, UnpluggingLetsGoOfThatControllersButtonsAndAxes) {
    button(7, SDL_CONTROLLER_BUTTON_A, true);
    button(7, SDL_CONTROLLER_BUTTON_START, true);
    button(7, SDL_CONTROLLER_BUTTON_A, false);
    button(7, SDL_CONTROLLER_BUTTON_MISC1, true); // past the named buttons: not heard
    axis(7, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    axis(7, SDL_CONTROLLER_AXIS_LEFTY, 900);
    axis(7, SDL_CONTROLLER_AXIS_LEFTY, 0);
    button(8, SDL_CONTROLLER_BUTTON_B, true);
    axis(8, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    std::vector<InputEvent> expected = {
        pad(Kind::PadDown, int(ControllerButton::A)),
        pad(Kind::PadDown, int(ControllerButton::START)),
        pad(Kind::PadUp, int(ControllerButton::A)),
        pad(Kind::PadAxis, int(ControllerAxis::LEFT_X), -32768),
        pad(Kind::PadAxis, int(ControllerAxis::LEFT_Y), 900),
        pad(Kind::PadAxis, int(ControllerAxis::LEFT_Y), 0),
        pad(Kind::PadDown, int(ControllerButton::B)),
        pad(Kind::PadAxis, int(ControllerAxis::RIGHT_X), 32767),
    };
    EXPECT_EQ(events, expected);

    events.clear();
    removed(7);
    expected = {pad(Kind::PadUp, int(ControllerButton::START)),
                pad(Kind::PadAxis, int(ControllerAxis::LEFT_X), 0)};
    EXPECT_EQ(events, expected) << "controller 8 still holds B and its stick";
    events.clear();
    removed(7);
    EXPECT_TRUE(events.empty()) << "gone already";
}

TEST_F(Controllers, AControllerPluggedInWhileRunningWorksAtOnce) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    desc.button_mask = (1u << desc.nbuttons) - 1;
    desc.axis_mask = (1u << desc.naxes) - 1;
    desc.name = "test pad";
    int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    pump();
    ASSERT_EQ(controllers.openCount(), 1u);
    SDL_Joystick* stick = SDL_JoystickOpen(device);
    ASSERT_TRUE(stick) << SDL_GetError();
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_PRESSED);
    pump();
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(device);
    pump();
    EXPECT_EQ(controllers.openCount(), 0u);
    std::vector<InputEvent> expected = {pad(Kind::PadDown, int(ControllerButton::DPAD_LEFT)),
                                        pad(Kind::PadUp, int(ControllerButton::DPAD_LEFT))};
    EXPECT_EQ(events, expected) << "pressed, then let go by the unplugging";
}

TEST(AxisPosition, SdlValuesBecomeMinusOneToOne) {
    struct Case {
        int value;
        float position;
    };
    for (Case c : {Case{-32768, -1.0f}, Case{-32767, -1.0f}, Case{0, 0.0f},
                   Case{16384, 16384.0f / 32767}, Case{32767, 1.0f}})
        EXPECT_FLOAT_EQ(axisPosition(c.value), c.position) << c.value;
}
