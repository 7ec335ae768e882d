/*
 * Turns SDL's controller events into pad events for the `emit` callback. translate() sorts them: a
 * device added opens a controller, a button or axis event updates that controller's Pad and is
 * passed on, and a device removed closes it. The Pad records held buttons and axes away from zero,
 * so that close() can send the releases the device no longer will. Pads are keyed by SDL's
 * instance id, which button, axis and removal events carry.
 */
#include "engine/platform/SdlControllers.h"

#include "engine/core/Controller.h"
#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

// SDL's button and axis numbers go into the events unconverted, so both enums must agree; these
// lines check it at chosen points.
static_assert(int(ControllerButton::A) == SDL_CONTROLLER_BUTTON_A);
static_assert(int(ControllerButton::START) == SDL_CONTROLLER_BUTTON_START);
static_assert(int(ControllerButton::DPAD_RIGHT) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
static_assert(int(ControllerAxis::LEFT_X) == SDL_CONTROLLER_AXIS_LEFTX);
static_assert(int(ControllerAxis::TRIGGER_RIGHT) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);

namespace {
InputEvent padEvent(InputEvent::Kind kind, int id, int value = 0) {
    InputEvent event;
    event.kind = kind;
    event.id = id;
    event.value = value;
    return event;
}
} // namespace

float axisPosition(int value) {
    // SDL's range reaches one further below zero: -32768 / 32767 is just under -1, and the clamp
    // makes it -1.
    return std::clamp(float(value) / 32767.0f, -1.0f, 1.0f);
}

SdlControllers::SdlControllers() {
    // Remembered so that the destructor shuts down only a subsystem that was started here.
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!started_) log("no game controllers: %s", SDL_GetError());
}

SdlControllers::~SdlControllers() {
    // Controllers are closed while their subsystem is still running.
    for (auto& [id, pad] : pads_)
        if (pad.controller) SDL_GameControllerClose(pad.controller);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

size_t SdlControllers::openCount() const {
    // Counts the entries with a controller, not the map's size: button() and axis() can create an
    // entry for an id that was never opened.
    return size_t(std::count_if(pads_.begin(), pads_.end(),
                                [](const auto& entry) { return entry.second.controller; }));
}

void SdlControllers::translate(const SDL_Event& event, const Emit& emit) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // Here `which` is a device index, while in the removal event it is an instance id.
        open(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        close(event.cdevice.which, emit);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        button(event.cbutton, emit);
        break;
    case SDL_CONTROLLERAXISMOTION:
        axis(event.caxis, emit);
        break;
    }
}

void SdlControllers::open(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        log("cannot open game controller %d: %s", deviceIndex, SDL_GetError());
        return;
    }
    // The index can change as devices come and go; the instance id stays with this connection.
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    Pad& pad = pads_[id];
    if (pad.controller) { // added twice: keep the first
        // SDL counts the opens of a device, so this gives back only the second one.
        SDL_GameControllerClose(controller);
        return;
    }
    pad.controller = controller;
    log("game controller %s", SDL_GameControllerName(controller));
}

void SdlControllers::close(SDL_JoystickID id, const Emit& emit) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    // The entry is taken out before anything is emitted, so a callback that asks for openCount()
    // no longer finds this controller.
    Pad pad = std::move(it->second);
    pads_.erase(it);
    if (pad.controller) SDL_GameControllerClose(pad.controller);
    for (int held : pad.heldButtons)
        emit(padEvent(InputEvent::Kind::PadUp, held));
    for (int axis : pad.offCentreAxes)
        emit(padEvent(InputEvent::Kind::PadAxis, axis, 0));
}

// Buttons and axes past the ones the engine names (paddles, touchpads) are not heard.
void SdlControllers::button(const SDL_ControllerButtonEvent& event, const Emit& emit) {
    int which = event.button;
    if (which > int(ControllerButton::DPAD_RIGHT)) return;
    Pad& pad = pads_[event.which];
    bool down = event.state == SDL_PRESSED;
    // insert() reports a button already held and erase() one that was not, so a repeated press or
    // a stray release emits nothing.
    if (down ? !pad.heldButtons.insert(which).second : !pad.heldButtons.erase(which)) return;
    emit(padEvent(down ? InputEvent::Kind::PadDown : InputEvent::Kind::PadUp, which));
}

void SdlControllers::axis(const SDL_ControllerAxisEvent& event, const Emit& emit) {
    int which = event.axis;
    if (which > int(ControllerAxis::TRIGGER_RIGHT)) return;
    Pad& pad = pads_[event.which];
    // Tracks whether the axis rests at exactly 0; close() then centres only those that do not. The
    // event carries SDL's raw value.
    if (event.value == 0)
        pad.offCentreAxes.erase(which);
    else
        pad.offCentreAxes.insert(which);
    emit(padEvent(InputEvent::Kind::PadAxis, which, event.value));
}

} // namespace engine
