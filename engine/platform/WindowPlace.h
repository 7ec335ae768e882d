#pragma once
// Where a window asked to open at a saved place goes, so that a place saved on a display that is
// gone, or a bigger one, cannot open it out of sight.
#include <optional>
#include <vector>

namespace engine {

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The window's top-left corner: moved into the display that holds most of it (its top-left in
// view when the window is larger than the display), or nullopt, to centre it, when no display
// holds any of it.
std::optional<std::pair<int, int>> placeOnDisplays(const ScreenRect& window,
                                                   const std::vector<ScreenRect>& displays);

// The usable area of each display SDL knows (without task bars and docks).
std::vector<ScreenRect> usableDisplayAreas();

} // namespace engine
