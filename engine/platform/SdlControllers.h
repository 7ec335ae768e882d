#pragma once
// SDL game controllers as the engine's input events. Every controller is opened as it is
// plugged in (those plugged in before start arrive that way too), so one plugged in while the
// game runs works at once; one unplugged lets go of its buttons and centres its axes.
#include "engine/platform/Replay.h"

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <functional>
#include <map>
#include <set>

namespace engine {

class SdlControllers {
  public:
    using Emit = std::function<void(const InputEvent&)>;

    // Starts SDL's game-controller system; without it (logged) there are just no controllers.
    SdlControllers();
    ~SdlControllers();
    SdlControllers(const SdlControllers&) = delete;
    SdlControllers& operator=(const SdlControllers&) = delete;

    // The input events of a controller event reach `emit`; other events are left alone.
    void translate(const SDL_Event& event, const Emit& emit);
    size_t openCount() const;

  private:
    // What one controller holds, so that unplugging it can let go.
    struct Pad {
        SDL_GameController* controller = nullptr;
        std::set<int> heldButtons;
        std::set<int> offCentreAxes;
    };
    void open(int deviceIndex);
    void close(SDL_JoystickID id, const Emit& emit);
    void button(const SDL_ControllerButtonEvent& event, const Emit& emit);
    void axis(const SDL_ControllerAxisEvent& event, const Emit& emit);

    bool started_ = false;
    std::map<SDL_JoystickID, Pad> pads_;
};

// An axis position from SDL's -32768..32767 as -1..1.
float axisPosition(int value);

} // namespace engine
