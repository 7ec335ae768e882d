#pragma once
// The pieces of the play scene's display, made to the screen's size: the counters along the top,
// the chests' places and icons, the chest warning, the loading layer and the play buttons. The
// scene places them and names them.
#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "engine/core/MenuItem.h"
#include "engine/core/Sprite.h"

namespace playhud {

// The counter picture `frame` at `x` along the top, with its number label (shown in `label`)
// at `labelAt` inside it.
engine::Sprite* counter(const char* frame, float x, engine::Vec2 labelAt,
                        const engine::Size& screen, engine::Label*& label);
// The empty place of the n-th chest a level asks for (n from 0), which its icon fills.
engine::Sprite* chestPlace(int n, const engine::Size& screen);
// The icon of the n-th emptied chest; it grows into its place.
engine::Sprite* chestIcon(int n, const engine::Size& screen);
// The warning that the finish wants three chests: it rises through the middle and fades.
engine::Label* chestWarning(const engine::Size& screen);
// "LOADING n" over a pale veil.
engine::LayerColor* loadingLayer(int level, const engine::Size& screen);
// A see-through button that shows more of itself while pressed.
engine::MenuItemSprite* playButton(const char* frame, engine::MenuItem::Callback callback);

} // namespace playhud
