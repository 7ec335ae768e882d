#pragma once
#include "engine/core/Touch.h"

#include <optional>
#include <string>
#include <vector>

// What the keys do in play, and which keys do it: by default the arrows or A and D walk,
// Space, Up or W jump and Escape or P pause; the desktop's settings may bind others.
class KeyBindings {
  public:
    enum class Action { Left, Right, Jump, Pause };
    struct Key {
        engine::KeyCode code;
        std::string name; // as the player sees it: "Left", "A", "Space"
    };

    KeyBindings() = delete;
    static void bind(Action action, std::vector<Key> keys);
    static const std::vector<Key>& keys(Action action);
    // The action of a key and the key's place among that action's keys.
    static std::optional<std::pair<Action, size_t>> find(engine::KeyCode code);
    // "Left / A".
    static std::string names(Action action);
};
