#pragma once
#include "engine/core/Sprite.h"

#include <string>

// Runs the cached animation `name` on `sprite` for ever. A name the cache does not hold is
// logged and leaves the sprite as it is.
void runAnimationForever(engine::Sprite* sprite, const std::string& name);
