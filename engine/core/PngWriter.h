#pragma once
// A picture written as a PNG file: with libspng where the build has it, else through SDL_image.
#include <string>

struct SDL_Surface;

namespace engine {

// Writes the picture (any pixel format SDL converts) to `path` as 8-bit RGBA; false with
// `error` saying why.
bool writePng(const SDL_Surface* picture, const std::string& path, std::string& error);

} // namespace engine
