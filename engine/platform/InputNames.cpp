#include "engine/platform/InputNames.h"

#include "engine/platform/SdlInput.h"

#include <SDL_gamecontroller.h>

#include <vector>

namespace engine {

namespace {
// One place for each key code the game hears (Escape, not the Android back key, stands for
// BACK; Return, not the keypad's Enter, for ENTER).
std::vector<SDL_Scancode> namedPlaces() {
    std::vector<SDL_Scancode> places;
    for (int place = SDL_SCANCODE_A; place < SDL_SCANCODE_KP_ENTER; ++place)
        if (keyCodeFor(SDL_Scancode(place)) != KeyCode::NONE) places.push_back(SDL_Scancode(place));
    for (SDL_Scancode place : {SDL_SCANCODE_LCTRL, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LALT,
                               SDL_SCANCODE_RCTRL, SDL_SCANCODE_RSHIFT, SDL_SCANCODE_RALT})
        places.push_back(place);
    return places;
}
const std::vector<SDL_Scancode>& namedKeys() {
    static const std::vector<SDL_Scancode> places = namedPlaces();
    return places;
}
constexpr int buttonCount = int(ControllerButton::DPAD_RIGHT) + 1;
constexpr int axisCount = int(ControllerAxis::TRIGGER_RIGHT) + 1;
} // namespace

const char* keyName(KeyCode key) {
    for (SDL_Scancode place : namedKeys())
        if (keyCodeFor(place) == key) return SDL_GetScancodeName(place);
    return nullptr;
}

std::optional<KeyCode> keyNamed(const std::string& name) {
    for (SDL_Scancode place : namedKeys())
        if (name == SDL_GetScancodeName(place)) return keyCodeFor(place);
    return std::nullopt;
}

const char* buttonName(ControllerButton button) {
    return SDL_GameControllerGetStringForButton(SDL_GameControllerButton(button));
}

std::optional<ControllerButton> buttonNamed(const std::string& name) {
    for (int i = 0; i < buttonCount; ++i)
        if (name == buttonName(ControllerButton(i))) return ControllerButton(i);
    return std::nullopt;
}

const char* axisName(ControllerAxis axis) {
    return SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(axis));
}

std::optional<ControllerAxis> axisNamed(const std::string& name) {
    for (int i = 0; i < axisCount; ++i)
        if (name == axisName(ControllerAxis(i))) return ControllerAxis(i);
    return std::nullopt;
}

} // namespace engine
