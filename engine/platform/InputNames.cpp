#include "engine/platform/InputNames.h"

#include "engine/platform/SdlInput.h"

#include <SDL_gamecontroller.h>

#include <array>

namespace engine {

namespace {
// One place for each key code the game hears (Escape, not the Android back key, stands for
// BACK).
constexpr std::array<SDL_Scancode, 12> namedKeys = {
    SDL_SCANCODE_ESCAPE, SDL_SCANCODE_SPACE, SDL_SCANCODE_LEFT,   SDL_SCANCODE_RIGHT,
    SDL_SCANCODE_UP,     SDL_SCANCODE_DOWN,  SDL_SCANCODE_RETURN, SDL_SCANCODE_A,
    SDL_SCANCODE_D,      SDL_SCANCODE_P,     SDL_SCANCODE_S,      SDL_SCANCODE_W,
};
constexpr int buttonCount = int(ControllerButton::DPAD_RIGHT) + 1;
constexpr int axisCount = int(ControllerAxis::TRIGGER_RIGHT) + 1;
} // namespace

const char* keyName(KeyCode key) {
    for (SDL_Scancode place : namedKeys)
        if (keyCodeFor(place) == key) return SDL_GetScancodeName(place);
    return nullptr;
}

std::optional<KeyCode> keyNamed(const std::string& name) {
    for (SDL_Scancode place : namedKeys)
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
