/*
 * Judges a window run by driver names alone: a driver requested by name always passes, and no
 * driver at all counts as unseen.
 */
#include "engine/platform/DisplayCheck.h"

#include <cstring>

namespace engine {

std::string noDisplayReason(const char* picked, const char* requested) {
    if (requested && *requested) return "";
    bool unseen = !picked || !std::strcmp(picked, "offscreen") || !std::strcmp(picked, "dummy");
    if (!unseen) return "";
    return "no display to open a window on (is DISPLAY or WAYLAND_DISPLAY set?); run with "
           "--headless to play without one";
}

} // namespace engine
