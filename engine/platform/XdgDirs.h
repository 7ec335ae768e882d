#pragma once
// The XDG base directories the game keeps its files under.
#include <string>

namespace engine {

// The directory an XDG variable names when it holds an absolute path, or else HOME followed
// by `underHome` ("/.config", "/.local/share"): the XDG rule ignores a relative value.
std::string xdgBaseDir(const char* variable, const char* home, const char* underHome);

} // namespace engine
