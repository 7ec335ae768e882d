#pragma once
// SDL input as the engine's input events in scene units: the mouse is touch 0 while its left
// button is held, each finger a touch of its own (ids from 1), Escape and the Android back key
// are KeyCode::BACK.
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

    bool mouseHeld_ = false;
    std::map<SDL_FingerID, int> fingers_;
};

// The key code for an SDL key, or KeyCode::NONE for keys the game does not hear.
KeyCode keyCodeFor(SDL_Keycode key);

} // namespace engine
