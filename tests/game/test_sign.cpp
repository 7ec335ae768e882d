// Signs on fixture map 5: a sign beside the start on ground whose top is at y 64.
#include "PlayFixture.h"

#include "game/Sign.h"

using namespace engine;

namespace {
constexpr int signTag = 1002; // after the ground and the start
} // namespace

class Signs : public PlayFixture {
  protected:
    int level() const override { return 5; }
    Sign* sign() { return dynamic_cast<Sign*>(play().tileMap->getChildByTag(signTag)); }
};

TEST_F(Signs, LoaderBuildsTheSignStandingOnItsPositionWithItsText) {
    ASSERT_NE(sign(), nullptr);
    EXPECT_EQ(sign()->getText(), "Stay by an open chest to empty it");
    Rect box = sign()->getBoundingBox();
    EXPECT_EQ(box.getMinX(), 400);
    EXPECT_EQ(box.getMinY(), 64) << "the picture stands on the ground";
    EXPECT_EQ(box.size, Size(56, 64));
}
