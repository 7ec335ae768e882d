// Pictures are measured by their header before they are decoded: a tiny file that declares a
// huge picture is refused at once, naming the file.
#include "engine/core/FileUtils.h"
#include "engine/core/ImageHeader.h"
#include "engine/core/Texture.h"
#include "support/LogCapture.h"
#include "support/PngHeader.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;

// The limits are met from both sides: 16384 x 4096 is exactly 67108864 pixels and passes, 16385 x
// 1 breaks the side limit alone, and 16384 x 16384 breaks the total alone. The largest 32-bit
// sides must appear unsigned in the message, not as -1. The first twenty bytes of a PNG end right
// after the width, so the height is missing there.
TEST(ImageHeader, DeclaredSizeIsReadAndLimited) {
    const struct {
        std::string bytes;
        int width; // 0: refused
        const char* problem;
    } cases[] = {
        {pngHeader(512, 256), 512, ""},
        {pngHeader(16384, 4096), 16384, ""},
        {pngHeader(65535, 65535), 0, "declares 65535 x 65535 pixels"},
        {pngHeader(16385, 1), 0, "declares 16385 x 1"},
        {pngHeader(16384, 16384), 0, "at most 16384 a side and 67108864 in all"},
        {pngHeader(0, 10), 0, "declares 0 x 10"},
        {pngHeader(4294967295u, 4294967295u), 0, "declares 4294967295 x 4294967295"},
        {pngHeader(8, 8, "IDAT"), 0, "no PNG header"},
        {pngHeader(8, 8).substr(0, 20), 0, "no PNG header"},
        {"GIF89a........................", 0, "not a PNG picture"},
        {"", 0, "not a PNG picture"},
    };
    for (const auto& c : cases) {
        std::string error;
        auto size = pngSizeOf(c.bytes, error);
        // A refusal gives no size, which counts as width 0 here.
        EXPECT_EQ(size ? size->width : 0, c.width) << c.problem;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
}

TEST(ImageHeader, PictureDeclaringAHugeSizeGivesThePlaceholderAtOnce) {
    auto dir = std::filesystem::temp_directory_path() / "nimbolark-image-bomb";
    std::filesystem::create_directories(dir);
    // The length 8 is given because the chunk starts with zero bytes, at which a plain literal
    // would end. The stream is a temporary, so the file is closed and complete when the statement
    // ends.
    std::ofstream(dir / "bomb.png", std::ios::binary)
        << pngHeader(65535, 65535) << std::string("\0\0\0\x10IDAT", 8) << std::string(16, 'x');
    FileUtils::instance().setSearchRoots({dir.string()});
    LogCapture log;
    // Both ways of loading must refuse the picture. Emptying the cache between them makes the
    // second read the file and log again, hence two lines below.
    for (bool inBackground : {false, true}) {
        TextureCache& cache = TextureCache::instance();
        Texture* texture =
            inBackground ? cache.addImageInBackground("bomb.png") : cache.addImage("bomb.png");
        EXPECT_TRUE(texture->isPlaceholder());
        // The refused size is not kept: the placeholder is 16 pixels wide, not the declared 65535.
        EXPECT_EQ(texture->getPixelsWide(), 16);
        cache.removeAll();
    }
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].find((dir / "bomb.png").string() + "\": declares 65535 x 65535"),
              std::string::npos)
        << log.lines[0];
    std::filesystem::remove_all(dir);
}

// Decoded in the background, a picture is sized from its header at once; if its data turns out
// broken, the placeholder keeps that size, so frames cut from it stay inside its pixels.
TEST(ImageHeader, PictureBrokenPastItsHeaderKeepsTheHeadersSize) {
    // Here 40 x 24 is well inside the limits, so the header passes and it takes the decoder to
    // find that the 16 bytes of data are no image.
    auto dir = std::filesystem::temp_directory_path() / "nimbolark-image-cut";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "cut.png", std::ios::binary)
        << pngHeader(40, 24) << std::string("\0\0\0\x10IDAT", 8) << std::string(16, 'x');
    FileUtils::instance().setSearchRoots({dir.string()});
    LogCapture log;
    TextureCache& cache = TextureCache::instance();
    Texture* texture = cache.addImageInBackground("cut.png");
    EXPECT_EQ(texture->getContentSize(), Size(40, 24));
    EXPECT_TRUE(texture->isPlaceholder());
    // Asserted, since the next lines read through the pointer.
    ASSERT_NE(texture->getSurface(), nullptr);
    EXPECT_EQ(texture->getSurface()->w, 40);
    EXPECT_EQ(texture->getSurface()->h, 24);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("cut.png"), std::string::npos) << log.lines[0];
    cache.removeAll();
    std::filesystem::remove_all(dir);
}
