/*
 * Translates between the engine's input codes and SDL's names, in both directions. Keys go through
 * scancodes and keyCodeFor(), while buttons and axes are cast straight to SDL's enums, so their
 * numbers have to agree with SDL's.
 */
#include "engine/platform/InputNames.h"

#include "engine/platform/SdlInput.h"

#include <SDL_gamecontroller.h>
#include <SDL_keyboard.h>

namespace engine {

namespace {
// buttonNamed() tries the values from 0 up to DPAD_RIGHT; a button numbered after it would not be
// found.
constexpr int buttonCount = int(ControllerButton::DPAD_RIGHT) + 1;
constexpr int axisCount = int(ControllerAxis::TRIGGER_RIGHT) + 1;
} // namespace

// The first named place sending a code names it: Escape rather than the Android back key,
// Return rather than the keypad's Enter.
const char* keyName(KeyCode key) {
    for (int place = SDL_SCANCODE_UNKNOWN + 1; place < SDL_NUM_SCANCODES; ++place) {
        const char* name = SDL_GetScancodeName(SDL_Scancode(place));
        // SDL gives an empty string, not null, for a scancode without a name.
        if (*name && keyCodeFor(SDL_Scancode(place)) == key) return name;
    }
    return nullptr;
}

std::optional<KeyCode> keyNamed(const std::string& name) {
    SDL_Scancode place = SDL_GetScancodeFromName(name.c_str()); // ignores case
    if (place == SDL_SCANCODE_UNKNOWN) return std::nullopt;
    // Several scancodes can share a code, so keyName() may answer with another name.
    return keyCodeFor(place);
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
