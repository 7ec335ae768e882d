#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"
#include "engine/core/Texture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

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
    for (const Case& c : cases) {
        lines.clear();
        Texture* texture = TextureCache::instance().addImage(c.name);
        ASSERT_NE(texture, nullptr);
        EXPECT_TRUE(texture->isPlaceholder()) << c.name;
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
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
