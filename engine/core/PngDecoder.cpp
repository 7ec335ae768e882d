#include "engine/core/PngDecoder.h"

#include "engine/core/ImageHeader.h"

#include <SDL.h>

#include <memory>

#ifdef NIMBOLARK_SPNG
#include <spng.h>
#else
#include <SDL_image.h>
#endif

namespace engine {

namespace {
#ifdef NIMBOLARK_SPNG
SDL_Surface* decodeRgba(std::string_view bytes, int width, int height, std::string& error) {
    // Every chunk's CRC is checked, so the image data's own checksum adds nothing but time.
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> png(spng_ctx_new(SPNG_CTX_IGNORE_ADLER32),
                                                            spng_ctx_free);
    if (!png) {
        error = "out of memory";
        return nullptr;
    }
    spng_set_image_limits(png.get(), maxPictureSide, maxPictureSide);
    spng_set_chunk_limits(png.get(), bytes.size(), 16 << 20);
    // As libpng does: a damaged critical chunk fails the picture, a damaged ancillary one is
    // dropped.
    spng_set_crc_action(png.get(), SPNG_CRC_ERROR, SPNG_CRC_DISCARD);
    spng_set_png_buffer(png.get(), bytes.data(), bytes.size());
    size_t length = 0;
    if (int failure = spng_decoded_image_size(png.get(), SPNG_FMT_RGBA8, &length)) {
        error = spng_strerror(failure);
        return nullptr;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = SDL_GetError();
        return nullptr;
    }
    int failure = size_t(surface->pitch) * size_t(height) == length
                      ? spng_decode_image(png.get(), surface->pixels, length, SPNG_FMT_RGBA8,
                                          SPNG_DECODE_TRNS)
                      : SPNG_EWIDTH;
    if (failure) {
        error = spng_strerror(failure);
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}
#else
SDL_Surface* decodeRgba(std::string_view bytes, int, int, std::string& error) {
    // SDL_image reads on forever past the end of a file cut short inside an ancillary chunk.
    constexpr std::string_view lastChunk("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    if (bytes.size() < lastChunk.size() || bytes.substr(bytes.size() - 12) != lastChunk) {
        error = "the file is cut short: it does not end with an IEND chunk";
        return nullptr;
    }
    SDL_Surface* decoded =
        IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1 /* closes it */);
    if (decoded && decoded->format->format == SDL_PIXELFORMAT_RGBA32) return decoded;
    SDL_Surface* surface =
        decoded ? SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (!surface) error = SDL_GetError();
    SDL_FreeSurface(decoded);
    return surface;
}
#endif
} // namespace

SDL_Surface* decodePng(std::string_view bytes, std::string& error) {
    std::optional<PictureSize> size = pngSizeOf(bytes, error);
    return size ? decodeRgba(bytes, size->width, size->height, error) : nullptr;
}

void preparePngDecoding() {
#ifndef NIMBOLARK_SPNG
    IMG_Init(IMG_INIT_PNG); // SDL_image loads its PNG reader here, not on a decoding thread
#endif
}

} // namespace engine
