/*
 * Lays out short texts with a small bitmap font and compares sizes and drawn quads with numbers
 * that follow from the font's advances, kerning and offsets. The helpers visit a label with a
 * recording renderer, so what it draws can be read back as data. The font test writes broken font
 * files to a temporary folder and expects an empty label and one logged line naming the file and
 * the problem. Labels are held by RefPtr, and the autorelease pool is drained after each test.
 */
#include "engine/core/Label.h"
#include "engine/core/Log.h"
#include "engine/core/Renderer.h"
#include "support/LogCapture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace engine;

namespace {
const std::string font = NIMBOLARK_FIXTURES "/core/fonts/test.fnt";

// Keeps every quad it is asked to draw.
class RecordingRenderer : public Renderer {
  public:
    // Drops the transform, so the recorded rects stay in the label's own space.
    void drawTexture(const TextureQuad& quad, const AffineTransform&) override {
        quads.push_back(quad);
    }
    void fillRect(const Rect&, const AffineTransform&, Color4B) override {}
    Rect visibleRect() const override { return Rect(0, 0, 800, 480); }
    std::vector<TextureQuad> quads;
};

std::vector<TextureQuad> drawn(Label* label) {
    RecordingRenderer renderer;
    // Full opacity and white as the parent's values leave the label's own colour and opacity
    // unchanged in the quads.
    label->visit(renderer, {}, 255, Color3B::WHITE);
    return renderer.quads;
}

std::vector<Rect> placed(Label* label) {
    std::vector<Rect> rects;
    for (const TextureQuad& quad : drawn(label))
        rects.push_back(quad.quad);
    return rects;
}

class LabelTest : public ::testing::Test {
  protected:
    void TearDown() override { AutoreleasePool::instance().drain(); }
};
using LabelLayout = LabelTest;
using LabelFont = LabelTest;
} // namespace

TEST_F(LabelLayout, OneLineAdvancesWithKerningAndDrawsEachGlyphFromItsPage) {
    LogCapture log;
    RefPtr<Label> label = Label::createWithBMFont(font, "AB");
    // A font that fails still gives a label, just an empty one, so the log is checked first to
    // show the real cause.
    ASSERT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_EQ(label->getContentSize(), Size(18, 20)); // 11 - 2 + 9
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    label->setColor({10, 20, 30});
    label->setOpacity(128);
    std::vector<TextureQuad> quads = drawn(label.get());
    ASSERT_EQ(quads.size(), 2u);
    // Picture tops sit yoffset below the line top (y = 20), in node space with y up.
    EXPECT_EQ(quads[0].quad, Rect(1, 4, 10, 12));
    // The pen stands at 11 - 2 = 9 after the A and its kerning, and 4 + 16 = 20 puts this
    // picture's top right at the line top.
    EXPECT_EQ(quads[1].quad, Rect(9, 4, 8, 16));
    EXPECT_EQ(quads[0].source, Rect(0, 0, 10, 12));
    EXPECT_EQ(quads[1].source, Rect(10, 0, 8, 16));
    EXPECT_EQ(quads[0].color, Color4B(10, 20, 30, 128));
    ASSERT_NE(quads[0].texture, nullptr);
    EXPECT_FALSE(quads[0].texture->isPlaceholder()); // the quoted page name holds a space
    EXPECT_EQ(quads[0].texture->getPixelsWide(), 64);
}

// The second line is 23 wide: 7 for the é, 5 for the space and 11 for the A. The first is 18, so
// it has 5 to spare, which shifts it by 2.5 when centred and by 5 when aligned right.
TEST_F(LabelLayout, LinesStackDownwardAndFollowTheAlignment) {
    RefPtr<Label> label = Label::createWithBMFont(font, "AB\n\xC3\xA9 A"); // "AB", "é A"
    EXPECT_EQ(label->getContentSize(), Size(23, 40));
    const std::pair<Label::Alignment, float> cases[] = {{Label::Alignment::Left, 0},
                                                        {Label::Alignment::Center, 2.5f},
                                                        {Label::Alignment::Right, 5}};
    for (auto [alignment, shift] : cases) {
        label->setAlignment(alignment);
        EXPECT_EQ(placed(label.get()), (std::vector<Rect>{
                                           Rect(1 + shift, 24, 10, 12), // first line, top 40
                                           Rect(9 + shift, 24, 8, 16),
                                           Rect(0, 4, 6, 10), // the widest line never moves
                                           Rect(13, 4, 10, 12),
                                       }))
            << "shift " << shift;
    }
}

// One label goes through all the texts, so each layout must replace the one before. The string is
// kept as given even where characters are not drawn: "A?B" measures 11 - 2 + 9 = 18, as if the
// question mark were not there.
TEST_F(LabelLayout, TextChangesAndCharactersTheFontLacksAreLeftOut) {
    RefPtr<Label> label = Label::createWithBMFont(font, "");
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    const std::pair<const char*, Size> cases[] = {
        {"A?B", Size(18, 20)},           // '?' is missing: A and B still kern
        {"A\xFF\xC3\xA9", Size(18, 20)}, // a stray byte is dropped, é decoded
        {"B\xC3", Size(9, 20)},          // cut-off sequence at the end
        {"\xE2\x82\xAC\n", Size(0, 40)}, // '€' is missing; a trailing break adds a line
    };
    for (auto [text, size] : cases) {
        label->setString(text);
        EXPECT_EQ(label->getString(), text);
        EXPECT_EQ(label->getContentSize(), size) << text;
    }
    label->setString("A A");
    EXPECT_EQ(drawn(label.get()).size(), 2u); // the space has no picture
    // The space draws nothing but still moves the pen: 11 + 5 + 11 = 27.
    EXPECT_EQ(label->getContentSize(), Size(27, 20));
}

TEST_F(LabelFont, BadFontIsLoggedWithItsNameAndTheLabelShowsNothing) {
    const std::string good = "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1\n"
                             "page id=0 file=\"page.png\"\n";
    const std::pair<std::string, const char*> cases[] = {
        {"info face=\"x\"\nchar id=65 x=0 y=0 width=1 height=1 xadvance=1\n",
         "\"char\" before \"common\""},
        {"info face=\"x\"\n", "no \"common\" line"},
        {"common lineHeight=20 scaleW=64 scaleH=64 pages=2\npage id=0 file=\"a.png\"\n",
         "no file for page 1"},
        {good + "char id=65 x=60 y=0 width=10 height=4 xadvance=1\n",
         "line 3: char 65 lies outside its page"},
        {good + "char id=65 x=0 y=0 width=10 height=4 xadvance=1 page=1\n", "line 3: bad page"},
        {good + "char id=65 x=0 y=0 width=10 height=4 xadvance=ten\n", "bad xadvance \"ten\""},
        {"common lineHeight=20 scaleW=64 scaleH=64 pages=2\npage id=0 file=\"a.png\"\n"
         "page id=1 file=\"b.png\"\nchar id=65 x=0 y=0 width=1 height=1 xadvance=1 page=1\n" +
             good,
         "line 5: a second \"common\" line"},
        {good + "char id=65 x=0 y=0 width=10 height=4\n", "\"char\" without xadvance"},
        {"common lineHeight=99999 scaleW=64 scaleH=64\n", "line 1: bad lineHeight"},
        {"common lineHeight=20 scaleW=0 scaleH=64\n", "bad scaleW"},
        {"common lineHeight=20 scaleW=64 scaleH=64\npage id=0 file=\"a.png\n",
         "line 2: unterminated quote"},
        {std::string("BMF\x03\x01\x00", 6), "binary form"},
    };
    auto dir = std::filesystem::temp_directory_path() / "nimbolark-bad-fonts";
    std::filesystem::create_directories(dir);
    LogCapture log;
    int n = 0;
    for (const auto& [content, problem] : cases) {
        // A new name for each case, because a failed font is remembered by its path and a reused
        // one would hide the next problem.
        std::string path = (dir / ("bad" + std::to_string(++n) + ".fnt")).string();
        std::ofstream(path, std::ios::binary) << content;
        log.lines.clear();
        RefPtr<Label> label = Label::createWithBMFont(path, "AB");
        ASSERT_NE(label.get(), nullptr);
        EXPECT_EQ(label->getContentSize(), Size(0, 0));
        EXPECT_TRUE(drawn(label.get()).empty());
        RefPtr<Label> again = Label::createWithBMFont(path, "CD"); // parsed and logged once
        EXPECT_TRUE(drawn(again.get()).empty());
        ASSERT_EQ(log.lines.size(), 1u) << content;
        EXPECT_NE(log.lines[0].find(path), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(problem), std::string::npos) << log.lines[0];
    }
    log.lines.clear();
    // A missing file is remembered too: two labels, one logged line.
    RefPtr<Label> missing = Label::createWithBMFont("fonts/none.fnt", "AB");
    RefPtr<Label> missingAgain = Label::createWithBMFont("fonts/none.fnt", "CD");
    EXPECT_EQ(missing->getContentSize(), Size(0, 0));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("\"fonts/none.fnt\": file not found"), std::string::npos);
    std::filesystem::remove_all(dir);
}
