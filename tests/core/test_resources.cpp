/*
 * Loads pictures, sprite sheets and fonts from fixture or temporary files and checks what comes
 * back: placeholders and log lines on failure, the root a name resolves to, and pixels that stay
 * identical however they were decoded, released or packed. Search roots, the texture cache and the
 * packing switches are shared by the whole process. So tests set the roots they need, empty the
 * cache between loads to make the next one start afresh, and switch packing off again when done.
 */
#include "engine/core/BitmapFont.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"
#include "engine/core/SpriteFrameCache.h"
#include "engine/core/Texture.h"
#include "support/BytesRead.h"
#include "support/LogCapture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

using namespace engine;

class MissingPictures : public ::testing::Test {
  protected:
    void SetUp() override { FileUtils::instance().setSearchRoots({NIMBOLARK_FIXTURES}); }
    // Empties the shared cache so that placeholders made here do not reach the next test.
    void TearDown() override { TextureCache::instance().removeAll(); }
    LogCapture log;
    // A reference, so clearing lines clears the capture itself.
    std::vector<std::string>& lines = log.lines;
};

TEST_F(MissingPictures, GiveAPlaceholderAndAnErrorNamingTheFile) {
    struct Case {
        const char* name;
        const char* logged; // part of the error line
    } cases[] = {{"core/missing.png", "core/missing.png"}, {"core/broken.png", "core/broken.png"}};
    for (bool inBackground : {false, true}) {
        for (const Case& c : cases) {
            // Cleared for each load, so the count of one below means one error per failed picture.
            lines.clear();
            TextureCache& cache = TextureCache::instance();
            Texture* texture =
                inBackground ? cache.addImageInBackground(c.name) : cache.addImage(c.name);
            ASSERT_NE(texture, nullptr);
            EXPECT_TRUE(texture->isPlaceholder()) << c.name;
            ASSERT_EQ(lines.size(), 1u) << c.name;
            EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
            EXPECT_GT(texture->getPixelsWide(), 0);
            // Comes last because texture is a raw pointer that the cache may be alone in owning.
            // It also makes the background pass load the same names anew.
            cache.removeAll();
        }
    }
}

// A sprite asked for by an unknown frame name still gets a frame, a placeholder texture and a size
// above zero, so callers need no null check; the single log line names the frame.
TEST_F(MissingPictures, UnknownFrameNameGivesAVisiblePlaceholderSprite) {
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrameName("noSuchFrame.png");
    ASSERT_NE(sprite->getSpriteFrame(), nullptr);
    EXPECT_TRUE(sprite->getSpriteFrame()->getTexture()->isPlaceholder());
    EXPECT_GT(sprite->getContentSize().width, 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("noSuchFrame.png"), std::string::npos);
}

// A file of the same name in the working directory, or in a later root, loses to the first
// root that holds it; one only in the working directory is not found at all.
TEST(ResourceSearch, RootsInOrderAndNeverTheWorkingDirectory) {
    namespace fs = std::filesystem;
    fs::path base = fs::path(::testing::TempDir()) / "resource_search";
    fs::remove_all(base);
    for (const char* dir : {"cwd/res/config", "first/res/config", "shipped/res/config"})
        fs::create_directories(base / dir);
    // Each file holds its own relative path as its text, so reading it back tells which root
    // served it.
    for (const char* file :
         {"cwd/res/config/links.cfg", "cwd/logo.png", "first/res/config/links.cfg",
          "shipped/res/config/links.cfg", "shipped/logo.png"})
        std::ofstream(base / file) << file;
    fs::path before = fs::current_path();
    // The working directory now holds rival copies of both names, which would win if a bare
    // relative path were opened.
    fs::current_path(base / "cwd");
    FileUtils::instance().setSearchRoots({(base / "first").string(), (base / "shipped").string()});
    EXPECT_EQ(FileUtils::instance().readText("res/config/links.cfg"), "first/res/config/links.cfg");
    // No root has config/links.cfg directly beneath it; the name is found inside the first root's
    // res directory.
    EXPECT_EQ(FileUtils::instance().readText("config/links.cfg"), "first/res/config/links.cfg");
    // The first root lacks this file, so the search falls through to the second and passes over
    // the copy in the working directory.
    EXPECT_EQ(FileUtils::instance().readText("logo.png"), "shipped/logo.png");
    FileUtils::instance().setSearchRoots({(base / "first").string()});
    // With the second root dropped, the working directory alone holds the name, and the answer is
    // an empty string.
    EXPECT_EQ(FileUtils::instance().fullPathForName("logo.png"), "");
    EXPECT_EQ(FileUtils::instance().fullPathForName((base / "cwd/logo.png").string()),
              (base / "cwd/logo.png").string()); // absolute names are taken as they are
    // The working directory belongs to the whole process, so later tests would otherwise resolve
    // relative paths from here.
    fs::current_path(before);
    FileUtils::instance().setSearchRoots({});
}

// A root given relative to the working directory (`--res mods`) serves its pictures too: the
// path found under it is read as it is, not looked for under the roots once more.
TEST(ResourceSearch, PicturesUnderARelativeRootDecode) {
    namespace fs = std::filesystem;
    std::string root = fs::relative(NIMBOLARK_FIXTURES).string();
    // An absolute root would pass the checks below without trying the relative case.
    ASSERT_TRUE(fs::path(root).is_relative());
    FileUtils::instance().setSearchRoots({root});
    LogCapture log;
    for (bool inBackground : {false, true}) {
        TextureCache& cache = TextureCache::instance();
        Texture* texture = inBackground ? cache.addImageInBackground("core/png/rgba-text.png")
                                        : cache.addImage("core/png/rgba-text.png");
        EXPECT_FALSE(texture->isPlaceholder()) << (log.lines.empty() ? "" : log.lines[0]);
        EXPECT_EQ(texture->getPixelsWide(), 5);
        cache.removeAll();
    }
}

namespace {
// Copies the whole surface, row padding included, so two results match only if their pitches match
// too. Asking for the surface brings the pixels back if they were released or packed. No surface
// gives an empty vector, which is why callers first assert that their reference picture is not
// empty.
std::vector<uint8_t> pixelsOf(const Texture* texture) {
    SDL_Surface* s = texture->getSurface();
    if (!s) return {};
    auto* bytes = static_cast<const uint8_t*>(s->pixels);
    return std::vector<uint8_t>(bytes, bytes + s->pitch * s->h);
}
} // namespace

TEST(TexturePixels, DecodedInTheBackgroundOrReleasedAndDecodedAgainAreTheSamePicture) {
    FileUtils::instance().setSearchRoots({NIMBOLARK_FIXTURES});
    TextureCache& cache = TextureCache::instance();
    const char* file = "core/sheets/sheet.png";
    // The RefPtr keeps this texture alive after the cache is emptied, as its size is compared
    // below.
    RefPtr<Texture> atOnce = cache.addImage(file);
    std::vector<uint8_t> picture = pixelsOf(atOnce.get());
    ASSERT_FALSE(picture.empty());
    cache.removeAll();

    RefPtr<Texture> later = cache.addImageInBackground(file);
    // The size is asked for before the pixels, so it has to be right even if the background decode
    // has not been waited for yet.
    EXPECT_EQ(later->getContentSize(), atOnce->getContentSize());
    EXPECT_EQ(pixelsOf(later.get()), picture);
    later->releasePixels();
    EXPECT_EQ(pixelsOf(later.get()), picture) << "decoded again when wanted";
    cache.removeAll();

    // Pixels that came from no file have nowhere to come back from: they stay.
    RefPtr<Texture> made = Texture::createPlaceholder("made");
    SDL_Surface* kept = made->getSurface();
    made->releasePixels();
    // Compares the pointers, so a new surface with equal pixels would not pass.
    EXPECT_EQ(made->getSurface(), kept);
}

// Where the renderer reads pictures a block at a time, they are kept packed: the same picture,
// whole or a block at a time, before and after a release.
TEST(TexturePixels, PackedPicturesAreTheSamePicture) {
    FileUtils::instance().setSearchRoots({NIMBOLARK_FIXTURES});
    TextureCache& cache = TextureCache::instance();
    const char* file = "core/sheets/sheet.png";
    // The reference picture is taken before packing is switched on, so it comes from an ordinary
    // whole decode.
    std::vector<uint8_t> picture = pixelsOf(cache.addImage(file));
    ASSERT_FALSE(picture.empty());
    cache.removeAll();
    Texture::keepPixelsPacked(true);
    for (bool inBackground : {false, true}) {
        SCOPED_TRACE(inBackground ? "decoded in the background" : "decoded at once");
        RefPtr<Texture> packed =
            inBackground ? cache.addImageInBackground(file) : cache.addImage(file);
        EXPECT_TRUE(packed->isPacked());
        int w = packed->getPixelsWide(), h = packed->getPixelsHigh();
        // Four bytes a pixel and rows of w * 4 with no padding; comparing it with the reference
        // relies on the surface having that same pitch.
        std::vector<uint8_t> block(size_t(w) * h * 4);
        packed->copyTexels(0, 0, w, h, block.data(), w * 4);
        EXPECT_EQ(block, picture) << "a block at a time";
        EXPECT_EQ(pixelsOf(packed.get()), picture) << "unpacked whole";
        packed->releasePixels();
        packed->copyTexels(0, 0, w, h, block.data(), w * 4);
        EXPECT_EQ(block, picture) << "after the whole pixels were released";
        cache.removeAll();
    }
    // The switch is shared, and textures loaded by later tests would be packed too.
    Texture::keepPixelsPacked(false);
}

// While packing is held (a window's first frame), pictures stay whole; released, they pack, and
// whole pixels handed out while they pack stay valid.
TEST(TexturePixels, HeldPicturesPackOnceReleased) {
    FileUtils::instance().setSearchRoots({NIMBOLARK_FIXTURES});
    TextureCache& cache = TextureCache::instance();
    const char* file = "core/sheets/sheet.png";
    std::vector<uint8_t> picture = pixelsOf(cache.addImage(file));
    cache.removeAll();
    Texture::keepPixelsPacked(true);
    // Set before any of the three textures is loaded, so none can pack early.
    Texture::holdPacking(true);
    // The three textures play different parts: this one is read while held and then left alone,
    // the next has its whole surface handed out after the release, and the last, made outside the
    // cache, is not looked at until the end.
    RefPtr<Texture> read = cache.addImageInBackground(file);
    RefPtr<Texture> handed = cache.addImage("core/sheets/format0.png");
    RefPtr<Texture> unseen =
        Texture::createFromFile("unseen", FileUtils::instance().fullPathForName(file), true);
    int w = read->getPixelsWide(), h = read->getPixelsHigh();
    std::vector<uint8_t> block(size_t(w) * h * 4);
    // Reading texels needs the decode finished, so the picture is present and unpacked for a
    // reason: the hold.
    read->copyTexels(0, 0, w, h, block.data(), w * 4);
    EXPECT_FALSE(read->isPacked()) << "held";
    // One pixel is enough to have this picture decoded before the hold ends; block is mere scratch
    // space here.
    handed->copyTexels(0, 0, 1, 1, block.data(), 4);
    Texture::holdPacking(false);
    // Taken straight after the release, when packing may be under way, so the pointer must outlive
    // that work.
    SDL_Surface* whole = handed->getSurface();
    std::vector<uint8_t> handedPicture = pixelsOf(handed.get());
    // Waits up to 2000 rounds of at least a millisecond, leaving as soon as the whole pixels are
    // gone. It polls wholePixels rather than getSurface, which would ask for them back.
    for (int wait = 0; wait < 2000 && read->wholePixels(); ++wait) {
        Texture::settlePacking(); // as a window does each frame
        SDL_Delay(1);
    }
    EXPECT_EQ(read->wholePixels(), nullptr) << "freed once packed, though nothing reads it";
    EXPECT_TRUE(read->isPacked());
    read->copyTexels(0, 0, w, h, block.data(), w * 4);
    EXPECT_EQ(block, picture);
    EXPECT_TRUE(handed->isPacked());
    auto* bytes = static_cast<const uint8_t*>(whole->pixels); // handed out while it packed
    // Reads through the pointer taken earlier, so its pixels must still be there although the
    // texture is now packed.
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + whole->pitch * whole->h), handedPicture);
    EXPECT_EQ(handed->getSurface(), whole);
    EXPECT_TRUE(unseen->isPacked()) << "packed once looked at";
    cache.removeAll();
    Texture::keepPixelsPacked(false);
}

// A 1 GB sparse sheet or font was read whole before anything looked at it.
TEST(ResourceSearch, ASheetOrFontOverTheLimitIsRefusedWithoutBeingRead) {
    namespace fs = std::filesystem;
    fs::path base = fs::path(::testing::TempDir()) / "resource_too_large";
    fs::remove_all(base);
    fs::create_directories(base);
    // Both files open with a plausible header, so it is their size of 1 GiB that gets them refused
    // and not their first bytes.
    makeSparseFile(base / "huge.plist", 1ull << 30, "<?xml version=\"1.0\"?><plist>");
    makeSparseFile(base / "huge.fnt", 1ull << 30, "info face=\"huge\"\n");
    FileUtils::instance().setSearchRoots({base.string()});
    const struct {
        const char* name;
        std::function<bool()> load;
        const char* error;
    } cases[] = {
        {"sheet", [] { return SpriteFrameCache::instance().addSpriteFramesWithFile("huge.plist"); },
         "ERROR: sprite sheet \"huge.plist\": file too large"},
        {"font", [] { return BitmapFont::get("huge.fnt") != nullptr; },
         "ERROR: bitmap font \"huge.fnt\": file too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        unsigned long long before = bytesReadSoFar();
        EXPECT_FALSE(c.load());
        // The counter keeps running, so the difference is what counts: under 1 MiB, less than a
        // thousandth of the file.
        EXPECT_LT(bytesReadSoFar() - before, 1ull << 20);
        // Comparing the full list also rules out a second log line.
        EXPECT_EQ(log.lines, std::vector<std::string>{c.error});
    }
    FileUtils::instance().setSearchRoots({});
    fs::remove_all(base);
}
