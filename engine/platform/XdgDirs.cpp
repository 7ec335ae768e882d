/*
 * Chooses between an absolute override and a home-based default, using "." without a home.
 */
#include "engine/platform/XdgDirs.h"

namespace engine {

std::string xdgBaseDir(const char* variable, const char* home, const char* underHome) {
    if (variable && variable[0] == '/') return variable;
    return std::string(home ? home : ".") + underHome;
}

} // namespace engine
