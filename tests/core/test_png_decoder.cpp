// PNGs of every colour type, depth and layout decode to the RGBA pixels SDL_image gives them; a
// damaged or cut file is refused with a reason, however far it got.
#include "engine/core/PngDecoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

using namespace engine;

namespace {
using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(NIMBOLARK_FIXTURES) + "/core/png/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

Surface referenceRgba(const std::string& bytes) {
    Surface loaded(IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1),
                   SDL_FreeSurface);
    if (!loaded) return {nullptr, SDL_FreeSurface};
    return {SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface};
}

bool samePixels(const SDL_Surface& a, const SDL_Surface& b) {
    if (a.w != b.w || a.h != b.h) return false;
    for (int y = 0; y < a.h; ++y)
        if (std::memcmp(static_cast<const char*>(a.pixels) + y * a.pitch,
                        static_cast<const char*>(b.pixels) + y * b.pitch, size_t(a.w) * 4))
            return false;
    return true;
}
} // namespace

TEST(PngDecoder, EveryKindOfPictureGivesTheReferencePixels) {
    for (const char* name : {"palette-alpha.png", "palette-2bit.png", "gray-1bit.png",
                             "gray-alpha.png", "rgb-key.png", "rgb-16bit.png", "rgba-16bit.png",
                             "rgba-interlaced.png", "rgba-text.png", "rgba-text-bad-crc.png"}) {
        std::string bytes = fixture(name), error;
        Surface decoded(decodePng(bytes, error), SDL_FreeSurface);
        Surface reference = referenceRgba(bytes);
        ASSERT_TRUE(decoded) << name << ": " << error;
        ASSERT_TRUE(reference) << name << ": " << IMG_GetError();
        EXPECT_EQ(decoded->format->format, SDL_PIXELFORMAT_RGBA32) << name;
        EXPECT_TRUE(samePixels(*decoded, *reference)) << name;
    }
}

// SDL_image reads grey pictures with a colour key as RGB565, so these are checked by hand.
TEST(PngDecoder, AColourKeyMakesItsPixelsSeeThrough) {
    for (const char* name : {"gray-key.png", "rgb-key.png"}) {
        std::string error;
        Surface decoded(decodePng(fixture(name), error), SDL_FreeSurface);
        ASSERT_TRUE(decoded) << name << ": " << error;
        auto alphaAt = [&](int x, int y) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(static_cast<const Uint32*>(decoded->pixels)[y * decoded->pitch / 4 + x],
                        decoded->format, &r, &g, &b, &a);
            return a;
        };
        EXPECT_EQ(alphaAt(2, 1), 0) << name; // the keyed pixel
        EXPECT_EQ(alphaAt(0, 0), 255) << name;
    }
}

TEST(PngDecoder, DamagedOrCutPicturesAreRefusedWithAReason) {
    std::string whole = fixture("rgba-text.png");
    // Cut at 60 bytes, the file ends inside its text chunk, where SDL_image reads forever.
    for (const std::string& bytes :
         {fixture("rgba-idat-damaged.png"), whole.substr(0, 60), whole.substr(0, whole.size() / 2),
          whole.substr(0, 33), std::string("not a picture at all")}) {
        std::string error;
        EXPECT_EQ(decodePng(bytes, error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}
