#pragma once
// Whether the video driver SDL picked can show a window to someone. With no display, SDL
// falls back on drivers that draw into memory; a run that asked for a window should say so
// instead of running unseen, unless such a driver was chosen on purpose.
#include <string>

namespace engine {

// Why a window run cannot be shown on `picked`, "" when it can; `requested` is the driver
// named in SDL_VIDEODRIVER (or its hint), nullptr or "" when none was.
std::string noDisplayReason(const char* picked, const char* requested);

} // namespace engine
