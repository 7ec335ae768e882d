// libFuzzer target: a picture file as the texture loader takes it: its PNG header measured and
// refused beyond the limits before anything is decoded, then decoded.
#include "engine/core/ImageHeader.h"
#include "engine/core/PngDecoder.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto declared = engine::pngSizeOf(bytes, error);
    if (!declared) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    // Fuzzing keeps to pictures whose pixels fit the run's memory limit.
    if ((long long)declared->width * declared->height > 4LL << 20) return 0;
    SDL_Surface* surface = engine::decodePng(bytes, error);
    if (surface ? surface->w != declared->width || surface->h != declared->height : error.empty())
        __builtin_trap(); // the header told the truth about what was decoded, or why not
    SDL_FreeSurface(surface);
    return 0;
}
