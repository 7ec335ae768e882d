#pragma once
// A PNG file's bytes decoded to an RGBA32 surface: its header checked against the picture
// limits first, then straight to RGBA with libspng where the build has it, else through
// SDL_image (and converted).
#include <string>
#include <string_view>

struct SDL_Surface;

namespace engine {

// The picture, owned by the caller, or nullptr with `error` saying why.
SDL_Surface* decodePng(std::string_view bytes, std::string& error);
// Called on one thread before pictures are decoded on others.
void preparePngDecoding();

} // namespace engine
