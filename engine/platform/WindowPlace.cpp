/*
 * Fits a window rectangle to a list of displays: the display sharing the largest area with it is
 * chosen, then each axis is clamped into that display separately.
 */
#include "engine/platform/WindowPlace.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {
long long overlapArea(const ScreenRect& a, const ScreenRect& b) {
    long long w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    long long h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    // Rectangles apart on both axes give two negative spans with a positive product, so each sign
    // is tested.
    return w > 0 && h > 0 ? w * h : 0;
}

// `start` moved by the least that keeps `length` inside [low, low + room), or to `low` when it
// cannot fit.
int keptWithin(int start, int length, int low, int room) {
    // In 0..1920, a length of 800 at 1500 moves to 1120; a length of 2000 gives -80, which max()
    // raises to 0.
    return std::max(low, std::min(start, low + room - length));
}
} // namespace

std::optional<std::pair<int, int>> placeOnDisplays(const ScreenRect& window,
                                                   const std::vector<ScreenRect>& displays) {
    const ScreenRect* best = nullptr;
    long long bestArea = 0;
    for (const ScreenRect& display : displays)
        if (long long area = overlapArea(window, display); area > bestArea)
            best = &display, bestArea = area;
    if (!best) return std::nullopt;
    return std::pair(keptWithin(window.x, window.width, best->x, best->width),
                     keptWithin(window.y, window.height, best->y, best->height));
}

std::vector<ScreenRect> usableDisplayAreas() {
    std::vector<ScreenRect> areas;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0) areas.push_back({r.x, r.y, r.w, r.h});
    }
    return areas;
}

} // namespace engine
