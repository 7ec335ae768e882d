// Signs on fixture map 6 (ground top at y 64): one near the start, one on a ledge near the top
// of the screen, one at the map's right edge.
#include "PlayFixture.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Label.h"
#include "game/Sign.h"

#include <sstream>

using namespace engine;

namespace {
constexpr int nearSign = 1003, highSign = 1004, edgeSign = 1005;
constexpr float standing = 64 + 35;
const char* const signFont = "res/fonts/fontSign.fnt";

float widthOf(const std::string& line) {
    return Label::createWithBMFont(signFont, line)->getContentSize().width;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
} // namespace

class Signs : public PlayFixture {
  protected:
    int level() const override { return 6; }
    void SetUp() override {
        PlayFixture::SetUp();
        startPlay();
        play().setTouchEnabled(false); // the ghost goes only where a test puts it
    }
    Sign* sign(int tag) { return dynamic_cast<Sign*>(play().tileMap->getChildByTag(tag)); }
    // Puts the ghost on its feet at x on the ground or the ledge and lets `frames` pass.
    void standAt(float x, float y, int frames) {
        hero().setPosition(x, y);
        body().setVelocity({0, 0});
        runFrames(frames);
    }
    Rect onScreen(Node* node) {
        Rect box = node->getBoundingBox();
        Vec2 low = play().tileMap->convertToWorldSpace(box.origin);
        return Rect(low, box.size);
    }
};

TEST_F(Signs, LoaderBuildsTheSignStandingOnItsPositionWithItsText) {
    ASSERT_NE(sign(nearSign), nullptr);
    EXPECT_EQ(sign(nearSign)->getText(), "Stay by an open chest to empty it");
    Rect box = sign(nearSign)->getBoundingBox();
    EXPECT_EQ(box.getMinX(), 400);
    EXPECT_EQ(box.getMinY(), 64) << "the picture stands on the ground";
    EXPECT_EQ(box.size, Size(56, 64));
}

TEST_F(Signs, BubbleShowsWhileTheGhostReadsAndFadesAMomentAfterItLeaves) {
    SignBubble* bubble = sign(nearSign)->getBubble();
    EXPECT_EQ(bubble->getOpacity(), 0) << "nobody reads at the start";
    // Under the bubble but beside the sign's picture still counts.
    float beside = sign(nearSign)->readingArea().getMaxX() - 10;
    standAt(beside, standing, 20);
    EXPECT_TRUE(bubble->isShown());
    EXPECT_EQ(bubble->getOpacity(), 255);
    EXPECT_GT(onScreen(bubble).getMinY(), onScreen(sign(nearSign)).getMaxY()) << "above the sign";

    standAt(800, standing, 30); // gone for half a second: still readable
    EXPECT_EQ(bubble->getOpacity(), 255);
    runFrames(60);
    EXPECT_FALSE(bubble->isShown());
    EXPECT_EQ(bubble->getOpacity(), 0);

    standAt(beside, standing + 100, 20); // a jump above the sign reads it too
    EXPECT_TRUE(bubble->isShown());
}

TEST_F(Signs, BubbleStaysBelowTheHudAndOnTheScreen) {
    Size screen = play().visibleSize;
    standAt(1098, 332 + 35, 20);
    SignBubble* high = sign(highSign)->getBubble();
    ASSERT_TRUE(high->isShown());
    EXPECT_LE(onScreen(high).getMaxY(), screen.height - 90) << "the counters' plaques end there";

    standAt(1890, standing, 20);
    SignBubble* edge = sign(edgeSign)->getBubble();
    ASSERT_TRUE(edge->isShown());
    EXPECT_LE(onScreen(edge).getMaxX(), screen.width);
    EXPECT_GE(onScreen(edge).getMinX(), 0);
}

TEST(SignText, WrapsWordsToTheLineWidth) {
    FileUtils::instance().setSearchRoots({NIMBOLARK_SOURCE_DIR});
    struct Case {
        std::string text;
        float width;
        size_t lines; // 0: as many as the font needs
    };
    for (const Case& c : std::vector<Case>{
             {"Hi", 220, 1},
             {"Stay by an open chest to empty it", 220, 0},
             {"Jump on slimes. Barnacles bite back!", 220, 0},
             {"Unbreakable", 20, 1}, // a word wider than the line stands alone
             {"a  b", 1, 2},
         }) {
        std::vector<std::string> lines = linesOf(wrapToWidth(signFont, c.text, c.width));
        if (c.lines) {
            EXPECT_EQ(lines.size(), c.lines) << c.text;
        }
        std::string words;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].find(' ') != std::string::npos) {
                EXPECT_LE(widthOf(lines[i]), c.width) << lines[i];
            }
            if (i + 1 < lines.size()) { // the next word would not have fitted
                std::string next = lines[i + 1].substr(0, lines[i + 1].find(' '));
                EXPECT_GT(widthOf(lines[i] + " " + next), c.width) << lines[i];
            }
            words += (words.empty() ? "" : " ") + lines[i];
        }
        std::string expected;
        std::istringstream in(c.text);
        for (std::string w; in >> w;)
            expected += (expected.empty() ? "" : " ") + w;
        EXPECT_EQ(words, expected) << "every word kept, in order";
    }
}
