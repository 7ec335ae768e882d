#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"
#include "engine/core/Texture.h"
#include "support/LogCapture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

using namespace engine;

class MissingPictures : public ::testing::Test {
  protected:
    void SetUp() override { FileUtils::instance().setSearchRoots({NIMBOLARK_FIXTURES}); }
    void TearDown() override { TextureCache::instance().removeAll(); }
    LogCapture log;
    std::vector<std::string>& lines = log.lines;
};

TEST_F(MissingPictures, GiveAPlaceholderAndAnErrorNamingTheFile) {
    struct Case {
        const char* name;
        const char* logged; // part of the error line
    } cases[] = {{"core/missing.png", "core/missing.png"}, {"core/broken.png", "core/broken.png"}};
    for (bool inBackground : {false, true}) {
        for (const Case& c : cases) {
            lines.clear();
            TextureCache& cache = TextureCache::instance();
            Texture* texture =
                inBackground ? cache.addImageInBackground(c.name) : cache.addImage(c.name);
            ASSERT_NE(texture, nullptr);
            EXPECT_TRUE(texture->isPlaceholder()) << c.name;
            ASSERT_EQ(lines.size(), 1u) << c.name;
            EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
            EXPECT_GT(texture->getPixelsWide(), 0);
            cache.removeAll();
        }
    }
}

TEST_F(MissingPictures, UnknownFrameNameGivesAVisiblePlaceholderSprite) {
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrameName("noSuchFrame.png");
    ASSERT_NE(sprite->getSpriteFrame(), nullptr);
    EXPECT_TRUE(sprite->getSpriteFrame()->getTexture()->isPlaceholder());
    EXPECT_GT(sprite->getContentSize().width, 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("noSuchFrame.png"), std::string::npos);
}

namespace {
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
    RefPtr<Texture> atOnce = cache.addImage(file);
    std::vector<uint8_t> picture = pixelsOf(atOnce.get());
    ASSERT_FALSE(picture.empty());
    cache.removeAll();

    RefPtr<Texture> later = cache.addImageInBackground(file);
    EXPECT_EQ(later->getContentSize(), atOnce->getContentSize());
    EXPECT_EQ(pixelsOf(later.get()), picture);
    later->releasePixels();
    EXPECT_EQ(pixelsOf(later.get()), picture) << "decoded again when wanted";
    cache.removeAll();

    // Pixels that came from no file have nowhere to come back from: they stay.
    RefPtr<Texture> made = Texture::createPlaceholder("made");
    SDL_Surface* kept = made->getSurface();
    made->releasePixels();
    EXPECT_EQ(made->getSurface(), kept);
}
