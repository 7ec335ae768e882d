#pragma once
#include "engine/core/Touch.h"

#include <optional>
#include <string>
#include <vector>

// What the keys do, and which keys do it: by default the arrows or A and D walk, Space, Up or
// W jump, Escape or P pause and R shows or hides the rival; on the menus Return or Space press the
// focused button and Escape or Backspace go back. The desktop's settings may bind others.
class KeyBindings {
  public:
    enum class Action { Left, Right, Jump, Pause, Rival, Select, Back };
    struct Key {
        engine::KeyCode code;
        std::string name; // as the player sees it: "Left", "A", "Space"
    };

    KeyBindings() = delete;
    static void bind(Action action, std::vector<Key> keys);
    static const std::vector<Key>& keys(Action action);
    // The action of a key and the key's place among that action's keys, the play actions
    // (Left, Right, Jump, Pause, Rival) first.
    static std::optional<std::pair<Action, size_t>> find(engine::KeyCode code);
    static bool isBound(Action action, engine::KeyCode code);
    // "Left / A".
    static std::string names(Action action);
};
