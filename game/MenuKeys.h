#pragma once
#include "engine/core/MenuFocus.h"

#include <functional>

// The keys and controller buttons of a screen's focus: the arrows, W and S and the walking
// keys, the d-pad and the left stick move it (held, they repeat); the select keys and pad A
// press the focused button; the back keys and pad B call `back`.
class MenuKeys {
  public:
    MenuKeys() = delete;
    static void listen(engine::MenuFocus* focus, std::function<void()> back);
};
