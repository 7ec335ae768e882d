/*
 * Converts a surface to RGBA32 and writes it out as a PNG file. writePng() does the conversion and
 * hands the result to whichever writeRgba() the build selects: one encodes in memory and then
 * writes the bytes, the other lets SDL_image do both. Failures come back as false with the message
 * in `error`.
 */
#include "engine/core/PngWriter.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#ifdef NIMBOLARK_SPNG
#include <spng.h>
#else
#include <SDL_image.h>
#endif

namespace engine {

namespace {
#ifdef NIMBOLARK_SPNG
// The PNG bytes of tightly packed RGBA rows, or nothing with `error` set.
std::unique_ptr<void, decltype(&std::free)> encodeRgba(const SDL_Surface* rgba, size_t& length,
                                                       std::string& error) {
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> png(spng_ctx_new(SPNG_CTX_ENCODER),
                                                            spng_ctx_free);
    if (!png) {
        error = "out of memory";
        return {nullptr, std::free};
    }
    // Without this option the encoder has no output of its own to write to, and
    // spng_get_png_buffer() below would have nothing to return.
    spng_set_option(png.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr header{};
    header.width = uint32_t(rgba->w), header.height = uint32_t(rgba->h);
    header.bit_depth = 8, header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    size_t size = size_t(rgba->pitch) * size_t(rgba->h);
    int failure = spng_set_ihdr(png.get(), &header);
    // SPNG_FMT_PNG says the pixels are already laid out as the header describes, so `size` must be
    // exactly width * 4 * height.
    if (!failure)
        failure =
            spng_encode_image(png.get(), rgba->pixels, size, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    void* bytes = failure ? nullptr : spng_get_png_buffer(png.get(), &length, &failure);
    if (failure) error = spng_strerror(failure);
    // The buffer passes to the caller, who frees it with std::free as it comes from malloc.
    return {failure ? nullptr : bytes, std::free};
}

bool writeRgba(const SDL_Surface* rgba, const std::string& path, std::string& error) {
    size_t length = 0;
    auto bytes = encodeRgba(rgba, length, error);
    if (!bytes) return false;
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "wb"),
                                                            std::fclose);
    // Closing counts as part of writing, since buffered bytes may fail only when flushed.
    // release() keeps the smart pointer from closing the file a second time; after a short write
    // it still closes it.
    bool written = file && std::fwrite(bytes.get(), 1, length, file.get()) == length &&
                   std::fclose(file.release()) == 0;
    if (!written) error = "cannot write the file";
    return written;
}
#else
bool writeRgba(const SDL_Surface* rgba, const std::string& path, std::string& error) {
    if (IMG_SavePNG(const_cast<SDL_Surface*>(rgba), path.c_str()) == 0) return true;
    error = IMG_GetError();
    return false;
}
#endif
} // namespace

bool writePng(const SDL_Surface* picture, const std::string& path, std::string& error) {
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> rgba(
        SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(picture), SDL_PIXELFORMAT_RGBA32, 0),
        SDL_FreeSurface);
    if (!rgba) {
        error = SDL_GetError();
        return false;
    }
    return writeRgba(rgba.get(), path, error); // RGBA32 rows are packed: 4 bytes a pixel
}

} // namespace engine
