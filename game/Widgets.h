#pragma once
// Small building blocks of the game's screens: two-sprite buttons and sliding panels.
#include "engine/core/MenuItem.h"

#include <functional>

// A button showing the sprite frame `normal`, and `pressed` while a touch holds it, at (x, y);
// with the keyboard focus it glows.
engine::MenuItemSprite* menuButton(const char* normal, const char* pressed,
                                   engine::MenuItem::Callback callback, float x, float y);
// Gives `button` the glow that fits the shape of its picture: round for a square picture, else
// the glow made for a picture of that size (level buttons, wide buttons, page arrows).
void addFocusGlow(engine::MenuItem* button, bool mirrored = false);

// Moves `panel` to `to` while fading it to `opacity`, both over `seconds`, then calls `then`.
void slidePanel(engine::Node* panel, float seconds, const engine::Vec2& to, uint8_t opacity,
                std::function<void()> then);
