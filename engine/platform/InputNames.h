#pragma once
// The names replay files and settings give keys, controller buttons and axes: SDL's own. Keys
// by the names of their scancodes ("Left", "Space", "A", "F5", "Keypad 7"), in any case;
// buttons and axes ("a", "start", "dpleft"; "leftx") matched exactly.
#include "engine/core/Controller.h"
#include "engine/core/Touch.h"

#include <optional>
#include <string>

namespace engine {

// nullptr for a key code that no key sends.
const char* keyName(KeyCode key);
std::optional<KeyCode> keyNamed(const std::string& name);
const char* buttonName(ControllerButton button);
std::optional<ControllerButton> buttonNamed(const std::string& name);
const char* axisName(ControllerAxis axis);
std::optional<ControllerAxis> axisNamed(const std::string& name);

} // namespace engine
