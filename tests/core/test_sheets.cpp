/*
 * These tests check reading property lists, loading sprite sheets into the shared frame cache,
 * playing frame animations on a sprite, and looking animations up by name. Sheets come from the
 * fixture folder or are written to the temporary folder by the test itself. The cache is a
 * singleton, so the fixture empties it around a test, and tests that load several sheets empty it
 * between them where a stale frame could answer a lookup. A LogCapture is made before the calls
 * whose messages matter, because the number of lines is checked as well as their text.
 */
#include "engine/core/ActionsComposite.h"
#include "engine/core/Animate.h"
#include "engine/core/AnimationCache.h"
#include "engine/core/Log.h"
#include "engine/core/PropertyList.h"
#include "engine/core/Sprite.h"
#include "engine/core/SpriteFrameCache.h"
#include "support/LogCapture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace engine;

namespace {
const std::string sheets = NIMBOLARK_FIXTURES "/core/sheets/";

// Collects log lines and keeps them off standard error.
class Sheets : public ::testing::Test {
  protected:
    // The cache outlives a single test, so frames left by another one would satisfy lookups here
    // and hide a failed load.
    void SetUp() override { SpriteFrameCache::instance().removeAll(); }
    void TearDown() override {
        // The cache gives up its frames before the pool is drained, so neither keeps objects from
        // this test into the next.
        SpriteFrameCache::instance().removeAll();
        AutoreleasePool::instance().drain();
    }
};
} // namespace

TEST(PropertyListParse, ReadsNestedTreeInFileOrder) {
    std::string error;
    // The keys stand in reverse alphabetical order on purpose: a tree that sorted them would give
    // "a" at index 0, while file order gives "b".
    auto tree = PropertyList::parse(R"(<plist><dict>
        <key>b</key><array><integer>-7</integer><real>2.5</real><true/><string>x y</string></array>
        <key>a</key><dict><key>on</key><false/></dict>
        </dict></plist>)",
                                    error);
    ASSERT_TRUE(tree) << error;
    ASSERT_TRUE(tree->isDict());
    EXPECT_EQ(tree->keyAt(0), "b");
    const PropertyList* list = tree->find("b");
    ASSERT_TRUE(list && list->isArray());
    ASSERT_EQ(list->size(), 4u);
    EXPECT_EQ(list->at(0).getValue(), Value(-7));
    // 2.5 has an exact binary form, so comparing floats for equality is sound here.
    EXPECT_EQ(list->at(1).getValue(), Value(2.5f));
    EXPECT_EQ(list->at(2).getValue(), Value(true));
    EXPECT_EQ(list->at(3).getValue(), Value("x y"));
    EXPECT_EQ(tree->find("a")->valueAt("on"), Value(false));
    // Looking up an absent key yields a null Value, which callers can tell apart from a stored
    // false or 0.
    EXPECT_TRUE(tree->valueAt("missing").isNull());
}

TEST(PropertyListParse, RejectsMalformedTrees) {
    // Pairs a document with a piece of the error it must produce. The integers fail for different
    // reasons: 12x has trailing text, and 99999999999 is above 2147483647, the largest 32-bit
    // value.
    const std::pair<const char*, const char*> cases[] = {
        {"<plist><dict><key>a</key>", "not XML"},
        {"<plist><dict><key>a</key></dict></plist>", "no value"},
        {"<plist><dict><string>a</string></dict></plist>", "expected <key>"},
        {"<plist><integer>12x</integer></plist>", "bad <integer>"},
        {"<plist><integer>99999999999</integer></plist>", "bad <integer>"},
        {"<plist><real>fast</real></plist>", "bad <real>"},
        {"<plist><thing/></plist>", "bad <thing>"},
        {"<plist></plist>", "empty"},
    };
    for (auto [xml, problem] : cases) {
        std::string error;
        EXPECT_FALSE(PropertyList::parse(xml, error)) << xml;
        // Only a fragment is searched for, so the rest of the message can be reworded without
        // breaking the test.
        EXPECT_NE(error.find(problem), std::string::npos) << xml << " gave: " << error;
    }
}

TEST_F(Sheets, EveryFormatGivesTheSameTrimmedFrameAndTurnedFramesWhereSupported) {
    // The flag says whether "turned.png" is expected: for the sheets marked false the lookup must
    // return null, not a frame with wrong data.
    const std::pair<const char*, bool> cases[] = {
        {"format0.plist", false}, // texture named after the sheet
        {"format1.plist", false},
        {"format2.plist", true}, // realTextureFileName wins over textureFileName
        {"format3.plist", true},
    };
    LogCapture log;
    for (auto [file, hasTurned] : cases) {
        SCOPED_TRACE(file);
        SpriteFrameCache& cache = SpriteFrameCache::instance();
        // These sheets share frame names, so without this a frame from the previous format could
        // pass for one from the current sheet.
        cache.removeAll();
        ASSERT_TRUE(cache.addSpriteFramesWithFile(sheets + file)) << log.lines.back();
        SpriteFrame* hero = cache.getSpriteFrameByName("hero.png");
        ASSERT_NE(hero, nullptr);
        // The frame is trimmed: the sheet holds 10 x 12 pixels of a picture that was 14 x 18, so
        // the rectangle and the original size have to differ.
        EXPECT_EQ(hero->getRect(), Rect(2, 4, 10, 12));
        EXPECT_FALSE(hero->isRotated());
        EXPECT_EQ(hero->getOffset(), Vec2(1, -2));
        EXPECT_EQ(hero->getOriginalSize(), Size(14, 18));
        // A texture that is 32 wide and no placeholder shows that the image name was resolved and
        // the file loaded, whichever key the format takes it from.
        EXPECT_FALSE(hero->getTexture()->isPlaceholder());
        EXPECT_EQ(hero->getTexture()->getPixelsWide(), 32);
        SpriteFrame* turned = cache.getSpriteFrameByName("turned.png");
        ASSERT_EQ(turned != nullptr, hasTurned);
        if (!turned) continue;
        EXPECT_TRUE(turned->isRotated());
        // In the texture this frame covers 14 across and 8 down; the rectangle still reports 8 x
        // 14, so code that samples the texture has to swap the sides when isRotated() is true.
        EXPECT_EQ(turned->getRect(), Rect(16, 2, 8, 14)); // unrotated size
        EXPECT_EQ(turned->getOriginalSize(), Size(8, 14));
    }
    // The cache still holds the last sheet of the loop, format3.plist. Comparing pointers shows
    // that an alias leads to the same frame object, not to a copy.
    EXPECT_EQ(SpriteFrameCache::instance().getSpriteFrameByName("hero_alias.png"),
              SpriteFrameCache::instance().getSpriteFrameByName("hero.png"));
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST_F(Sheets, BadSheetIsLoggedWithItsNameAndAddsNothing) {
    // Builds one key and its dictionary; the rectangle is passed through as raw text so that
    // malformed ones can be written.
    auto frame = [](const char* key, const char* rect) {
        return std::string("<key>") + key + "</key><dict><key>frame</key><string>" + rect +
               "</string><key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{4,"
               "4}</string></dict>";
    };
    auto sheet = [](const std::string& frames, int format) {
        return "<plist><dict><key>frames</key><dict>" + frames +
               "</dict><key>metadata</key><dict><key>format</key><integer>" +
               std::to_string(format) + "</integer></dict></dict></plist>";
    };
    // The faults in the rectangles are a size with one number, a negative width, and text after
    // the closing brace. In the first of these, "good.png" comes before the bad frame, so it has
    // been read by the time the fault is met.
    const std::pair<std::string, const char*> cases[] = {
        {"not a plist at all", "not XML"},
        {"<plist><dict><key>texture</key><string>a</string></dict></plist>", "\"frames\""},
        {sheet(frame("good.png", "{{0,0},{4,4}}") + frame("bad.png", "{{0,0},{4}}"), 2),
         "frame \"bad.png\": bad frame \"{{0,0},{4}}\""},
        {sheet(frame("bad.png", "{{0,0},{-4,4}}"), 1), "bad frame"},
        {sheet(frame("bad.png", "{{0,0},{4,4}}x"), 2), "bad frame"},
        {sheet(frame("good.png", "{{0,0},{4,4}}"), 9), "unknown format 9"},
    };
    auto dir = std::filesystem::temp_directory_path() / "nimbolark-bad-sheets";
    std::filesystem::create_directories(dir);
    LogCapture log;
    for (const auto& [content, problem] : cases) {
        std::string path = (dir / "bad.plist").string();
        // The stream is a temporary, closed at the end of this statement, so the content is on
        // disk before the cache opens the file.
        std::ofstream(path) << content;
        // The count checked below is for one case only, so lines from the case before must go.
        log.lines.clear();
        EXPECT_FALSE(SpriteFrameCache::instance().addSpriteFramesWithFile(path));
        ASSERT_EQ(log.lines.size(), 1u) << content;
        EXPECT_NE(log.lines[0].find(path), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(problem), std::string::npos) << log.lines[0];
        // A malformed frame rejects the whole sheet, including good frames ahead of it. A
        // well-formed rectangle that lies outside the texture costs only that frame, as a later
        // test shows.
        EXPECT_EQ(SpriteFrameCache::instance().getSpriteFrameByName("good.png"), nullptr);
    }
    log.lines.clear();
    EXPECT_FALSE(SpriteFrameCache::instance().addSpriteFramesWithFile(sheets + "missing.plist"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("missing.plist\": file not found"), std::string::npos);
    std::filesystem::remove_all(dir);
}

namespace {
// Sets up a sprite showing a 16 x 16 original frame and three 4 x 4 frames to animate it with. The
// different sizes let the tests see from the content size whether the sprite followed the change
// of frame.
struct Animating : Sheets {
    void SetUp() override {
        Sheets::SetUp();
        // No image file is needed, since the tests compare frame pointers and sizes, not pixels.
        Texture* texture = Texture::createPlaceholder("frames");
        for (int i = 0; i < 3; ++i)
            frames.push_back(SpriteFrame::create(texture, Rect(i * 4, 0, 4, 4)));
        // The frame is kept in `original` as it is passed on, so that shown() can recognise it by
        // pointer.
        sprite = Sprite::createWithSpriteFrame(
            original = SpriteFrame::create(texture, Rect(0, 0, 16, 16)));
    }
    // Index of the frame the sprite shows, -1 for the original one.
    int shown() const {
        for (size_t i = 0; i < frames.size(); ++i)
            if (sprite->getSpriteFrame() == frames[i]) return int(i);
        // -2 stands for a frame that is neither in the list nor the original, so an unexpected
        // frame is never mistaken for a restored one.
        return sprite->getSpriteFrame() == original ? -1 : -2;
    }
    std::vector<SpriteFrame*> frames;
    SpriteFrame* original = nullptr;
    RefPtr<Sprite> sprite;
};
} // namespace

TEST_F(Animating, FrameFollowsProgressOverEveryLoopAndEndsOnTheLast) {
    // Three frames of 0.1 s played twice give the 0.6 s checked below.
    Animation* animation = Animation::createWithSpriteFrames(frames, 0.1f, 2);
    RefPtr<Animate> animate = Animate::create(animation);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.6f);
    animate->startWithTarget(sprite.get());
    // Progress runs over both loops, so it is split into six equal slots. 0.49 x 6 = 2.94 falls in
    // slot 2, frame 2; 0.5 x 6 = 3 starts the second loop at frame 0; 0.7 x 6 = 4.2 is slot 4,
    // frame 1. Progress 1 would be slot 6 and wrap to frame 0, so it has to be held at the last
    // frame.
    const std::pair<float, int> cases[] = {{0, 0},    {0.1f, 0}, {0.2f, 1},  {0.49f, 2},
                                           {0.5f, 0}, {0.7f, 1}, {0.99f, 2}, {1, 2}};
    for (auto [progress, frame] : cases) {
        animate->update(progress);
        EXPECT_EQ(shown(), frame) << "at " << progress;
    }
    EXPECT_EQ(sprite->getContentSize(), Size(4, 4));
    animate->stop();
    EXPECT_EQ(shown(), 2); // kept: the animation does not restore
}

TEST_F(Animating, RestoresTheOriginalFrameWhenAsked) {
    Animation* animation = Animation::createWithSpriteFrames(frames, 0.1f);
    animation->setRestoreOriginalFrame(true);
    RefPtr<Animate> animate = Animate::create(animation);
    animate->startWithTarget(sprite.get());
    // With a single loop, 0.5 x 3 = 1.5 lies in the middle of frame 1.
    animate->update(0.5f);
    EXPECT_EQ(shown(), 1);
    animate->stop();
    EXPECT_EQ(shown(), -1);
    // Restoring has to bring back the size along with the frame, or the sprite would keep the 4 x
    // 4 of the animation.
    EXPECT_EQ(sprite->getContentSize(), Size(16, 16));
}

TEST_F(Animating, RepeatForeverCyclesInStepWithTime) {
    RefPtr<Action> loop =
        RepeatForever::create(Animate::create(Animation::createWithSpriteFrames(frames, 0.1f)));
    loop->startWithTarget(sprite.get());
    std::vector<int> seen;
    for (int i = 0; i < 8; ++i) {
        // Sampling in the middle of a frame keeps rounding in the summed steps from tipping a
        // sample into a neighbour. The fourth sample is at 0.35 s, which is 0.05 s into the second
        // 0.3 s cycle, so it shows frame 0.
        loop->step(i == 0 ? 0 : 0.1f); // samples at 0.05 s past each frame change
        if (i == 0) loop->step(0.05f);
        seen.push_back(shown());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1, 2, 0, 1}));
}

TEST_F(Animating, UnusableTargetsAndAnimationsDoNotCrash) {
    LogCapture log;
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    RefPtr<Node> node = Node::create();
    RefPtr<Animate> onNode = Animate::create(Animation::createWithSpriteFrames(frames, 0.1f));
    onNode->startWithTarget(node.get());
    onNode->step(0.05f);
    // A plain Node has no frame to set. Starting and stepping together may log this once, so a
    // wrong target doesn't repeat the message as it is stepped.
    EXPECT_EQ(log.lines.size(), 1u);
    RefPtr<Animate> empty = Animate::create(Animation::createWithSpriteFrames({nullptr}, 0.1f));
    EXPECT_EQ(empty->getAnimation()->getFrameCount(), 0u); // a missing frame is left out
    empty->startWithTarget(sprite.get());
    // With no frames there is nothing to wait for, so a step of zero length must already finish
    // the action and leave the sprite's frame alone.
    empty->step(0);
    EXPECT_TRUE(empty->isDone());
    EXPECT_EQ(shown(), -1);
}

using AnimationNames = Sheets; // for the autorelease drain

TEST_F(AnimationNames, FindsByNameAndForgets) {
    // The test holds its own reference, so the pointer comparison stays valid and the last lookup
    // fails because the name is gone, not because the animation died.
    RefPtr<Animation> animation = Animation::create();
    AnimationCache& cache = AnimationCache::instance();
    cache.addAnimation(animation.get(), "anim_coin");
    EXPECT_EQ(cache.getAnimation("anim_coin"), animation.get());
    EXPECT_EQ(cache.getAnimation("anim_none"), nullptr);
    cache.removeAll();
    EXPECT_EQ(cache.getAnimation("anim_coin"), nullptr);
}

namespace {
// A sheet of format 2 in a folder of its own, over a copy of the 32 x 32 fixture texture (or
// naming an image that is not there).
struct SheetFixture {
    explicit SheetFixture(const std::string& frames, bool withImage = true) {
        // copy_file refuses to overwrite, so a folder left by an earlier run under the same
        // process id would make it throw.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        if (withImage) std::filesystem::copy_file(sheets + "sheet.png", dir / "sheet.png");
        std::ofstream(path) << "<plist><dict><key>frames</key><dict>" + frames +
                                   "</dict><key>metadata</key><dict><key>format</key><integer>2"
                                   "</integer><key>textureFileName</key><string>sheet.png"
                                   "</string></dict></dict></plist>";
    }
    ~SheetFixture() { std::filesystem::remove_all(dir); }
    static std::string frame(const std::string& name, const std::string& rect,
                             bool rotated = false) {
        return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
               "</string><key>offset</key><string>{0,0}</string><key>rotated</key>" +
               (rotated ? "<true/>" : "<false/>") +
               "<key>sourceSize</key><string>{4,4}</string></dict>";
    }
    // The process id keeps test processes running side by side out of each other's folder. `dir`
    // must stay declared before `path`, whose initializer uses it; both are set before the
    // constructor body runs.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("nimbolark-sheet-" + std::to_string(getpid()));
    std::string path = (dir / "cut.plist").string();
};
} // namespace

// A rectangle the texture does not hold is refused as the sheet loads, naming the sheet, the
// frame and why; the sheet's good frames stay.
TEST_F(Sheets, FramesOutsideTheirTextureAreLeftOutNamingSheetFrameAndReason) {
    // The large values probe the arithmetic: 2147483000 + 5000 passes the largest 32-bit integer,
    // 1e30 fits a float but no int, and 3e38 + 3e38 exceeds the float range. The turned frame
    // would fit unturned, as 28 + 4 = 32, but turned it reaches 28 + 8 = 36.
    const struct {
        std::string rect;
        bool rotated;
        const char* reason;
    } cases[] = {
        {"{{2147483000,0},{5000,5000}}", false, "lies outside the 32 x 32 texture"},
        {"{{1e30,1e30},{1e30,1e30}}", false, "lies outside the 32 x 32 texture"},
        {"{{3e38,0},{3e38,4}}", false, "lies outside"}, // the sum is no float
        {"{{-1,0},{4,4}}", false, "lies outside"},
        {"{{30,0},{4,4}}", false, "lies outside"},
        {"{{28,0},{4,8}}", true, "lies outside"}, // turned, it reaches 8 across
    };
    LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rect);
        SpriteFrameCache::instance().removeAll();
        // "good.png" ends exactly at 28 + 4 = 32, so it also checks that touching the texture's
        // edge is allowed.
        SheetFixture sheet(SheetFixture::frame("good.png", "{{28,28},{4,4}}") +
                           SheetFixture::frame("bad.png", c.rect, c.rotated));
        log.lines.clear();
        EXPECT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile(sheet.path))
            << log.lines.front();
        EXPECT_NE(SpriteFrameCache::instance().getSpriteFrameByName("good.png"), nullptr);
        EXPECT_EQ(SpriteFrameCache::instance().getSpriteFrameByName("bad.png"), nullptr);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(sheet.path + "\": frame \"bad.png\": rectangle"),
                  std::string::npos)
            << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << log.lines[0];
    }
}

// A sheet whose image is missing keeps its frames, on a checker board as large as they reach,
// so the pictures that use them show where they are.
TEST_F(Sheets, FramesOfAMissingImageShowAPlaceholder) {
    SheetFixture sheet(SheetFixture::frame("panel.png", "{{10,20},{40,30}}"), false);
    LogCapture log;
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile(sheet.path));
    SpriteFrame* panel = SpriteFrameCache::instance().getSpriteFrameByName("panel.png");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->getTexture()->isPlaceholder());
    // The board reaches as far as the frame does: 10 + 40 = 50 across and 20 + 30 = 50 down.
    EXPECT_EQ(panel->getTexture()->getContentSize(), Size(50, 50));
    EXPECT_EQ(panel->getRect(), Rect(10, 20, 40, 30));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("image \"" + (sheet.dir / "sheet.png").string() +
                                "\": file not found; its frames show a placeholder"),
              std::string::npos)
        << log.lines[0];
}
