#pragma once
// SDL input as the engine's input events in scene units: the mouse is touch 0 while its left
// button is held (and a pointer move without it), each finger a touch of its own (ids from 1); keys
// go down and up by their place on the keyboard, whatever its layout, and Escape and the Android
// back key are KeyCode::BACK.
#include "engine/core/Touch.h"
#include "engine/platform/Replay.h"

#include <SDL_events.h>

#include <map>
#include <optional>

struct SDL_Window;

namespace engine {

class SdlInput {
  public:
    // `pixels` is the drawable size and `points` the window size; they differ on high-density
    // screens, where mouse positions come in points.
    std::optional<InputEvent> translate(const SDL_Event& event, Vec2 pixels, Vec2 points);

  private:
    std::optional<InputEvent> mouse(const SDL_Event& event, Vec2 pixelsPerPoint);
    std::optional<InputEvent> finger(const SDL_Event& event, Vec2 pixels);
    int freeFingerId() const;
    static std::optional<InputEvent> key(const SDL_KeyboardEvent& key);

    bool mouseHeld_ = false;
    std::map<SDL_FingerID, int> fingers_;
};

// The key code for the key at an SDL scancode's place; KeyCode::NONE for SDL_SCANCODE_UNKNOWN.
KeyCode keyCodeFor(SDL_Scancode place);

} // namespace engine
