#include "GameRun.h"

#include "engine/core/Log.h"
#include "engine/core/SpriteFrameCache.h"
#include "engine/core/UserDefault.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>

using engine::Color4B;
using engine::Vec2;
namespace fs = std::filesystem;

namespace {
constexpr unsigned menuShown = 200; // the menu takes input once the fade is over (frame 180)

engine::Size frameSize(const char* name) {
    static bool loaded = [] {
        engine::setLogToStderr(false);
        return engine::SpriteFrameCache::instance().addSpriteFramesWithFile(
            NIMBOLARK_SOURCE_DIR "/res/texture/texture.plist");
    }();
    EXPECT_TRUE(loaded);
    auto* frame = engine::SpriteFrameCache::instance().getSpriteFrameByName(name);
    return frame ? frame->getOriginalSize() : engine::Size();
}

// Where the menu's pieces are on an 800 x 480 screen, in scene units.
struct MenuLayout {
    engine::Size panel = frameSize("frameLevel.png");
    engine::Size levelButton = frameSize("btnLevel1.png");
    Vec2 panelOrigin{800 - 20 - panel.width, 240 - panel.height / 2};

    Vec2 inPanel(float x, float y) const { return panelOrigin + Vec2(x, y); }
    Vec2 slot(int i) const {
        static const Vec2 slots[] = {{80.5f, 302}, {181.5f, 302}, {283.5f, 302}, {384.5f, 302},
                                     {89, 195},    {185.5f, 195}, {279.5f, 195}, {374.5f, 195}};
        return inPanel(slots[i].x, slots[i].y);
    }
    // Centre of star `i` (0 left, 2 right) of the button in slot `s`.
    Vec2 star(int s, int i) const {
        static const Vec2 stars[] = {{12.5f, -12}, {31.5f, -14}, {50.5f, -12}};
        return slot(s) - Vec2(levelButton.width / 2, levelButton.height / 2) + stars[i];
    }
    Vec2 dot(int page) const { return inPanel(215.5f + 20.0f * page, 120); }
    Vec2 next() const { return inPanel(451, 210); }
    Vec2 previous() const { return inPanel(20, 210); }
    Vec2 sound() const { return {210, 80}; }
};

bool isGold(Color4B c) {
    return c.r > 170 && c.g > 110 && c.b < 120;
}
bool isGrey(Color4B c) {
    return std::abs(c.r - c.b) < 40 && std::abs(c.g - c.b) < 40;
}

void saveProgress(const fs::path& file, const std::vector<std::pair<std::string, int>>& values) {
    auto& store = engine::UserDefault::instance();
    ASSERT_TRUE(store.open(file.string()));
    for (const auto& [key, value] : values)
        store.setIntegerForKey(key, value);
    store.close();
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> linesStartingWith(const std::vector<std::string>& logs,
                                           const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& l : logs)
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}
} // namespace

TEST(MainMenu, FirstStartUnlocksLevelOneOnlyAndLockedTapsSayWhy) {
    MenuLayout layout;
    GameRun game;
    game.screenshotAt(menuShown);
    for (int slot = 1; slot < 8; ++slot)
        game.tap(menuShown + 4 * slot, layout.slot(slot));
    const unsigned levelTap = menuShown + 40;
    game.tap(levelTap, layout.slot(0));
    ASSERT_EQ(game.run(levelTap + 10), 0);

    auto taps = linesStartingWith(game.logs(), "TAG LEVEL");
    std::vector<std::string> expected(7, "TAG LEVEL: -1"); // levels 2 to 8
    expected.push_back("TAG LEVEL: 1");
    EXPECT_EQ(taps, expected);
    auto logs = game.logs();
    auto tapped = std::find(logs.begin(), logs.end(), "TAG LEVEL: -1");
    ASSERT_NE(tapped, logs.end());
    ASSERT_NE(tapped + 1, logs.end());
    EXPECT_EQ(*(tapped + 1), "THIS LEVEL HAS LOCKED");
    // Level 1 replaces the menu with its play scene, without a fade.
    EXPECT_GT(game.frameOf("scene", "PlayScene"), int(levelTap));
    EXPECT_LT(game.frameOf("scene", "PlayScene"), int(levelTap) + 5);

    auto shot = game.screenshot(menuShown);
    for (int star = 0; star < 3; ++star)
        EXPECT_TRUE(isGrey(scenePixel(shot, layout.star(0, star))));
    // Locked buttons show no stars: below them is the panel, not a grey star.
    EXPECT_FALSE(isGrey(scenePixel(shot, layout.star(1, 1))));
}

TEST(MainMenu, BackKeyEndsTheGame) {
    GameRun game;
    game.addEvent(std::to_string(menuShown) + " key-release 6");
    ASSERT_EQ(game.run(menuShown + 60), 0);
    EXPECT_EQ(game.logs().back(), "LEVELSCENE BACK TO MAIN MENU");
    EXPECT_EQ(game.trace().back().kind, "exit");
    EXPECT_LT(game.trace().back().frame, menuShown + 60);
}

// The trace of a fixed replay is pinned: a change in what the menu does, or when, shows here
// even when it shifts every run alike. A deliberate change updates the number in a commit that
// says why.
TEST(MainMenu, FixedReplayEndsWithTheStoredTraceHash) {
    constexpr uint64_t stored = 3928962644999774580u;
    MenuLayout layout;
    GameRun game;
    game.tap(menuShown, layout.next());
    game.tap(menuShown + 10, layout.previous());
    game.tap(menuShown + 20, layout.sound());
    game.tap(menuShown + 30, layout.slot(1));
    game.addEvent(std::to_string(menuShown + 40) + " background");
    game.tap(menuShown + 42, layout.sound());
    game.addEvent(std::to_string(menuShown + 50) + " foreground");
    game.tap(menuShown + 60, layout.sound());
    ASSERT_EQ(game.run(menuShown + 80), 0);
    uint64_t hash = 14695981039346656037u;
    for (const TraceLine& line : game.trace())
        for (const std::string& part : {std::to_string(line.frame), line.kind, line.value})
            for (char c : part + '\n')
                hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    EXPECT_EQ(hash, stored) << "the replay now ends with hash " << hash << "u";
}

TEST(MainMenu, SavedLevelAndRatingShowOnTheirPage) {
    MenuLayout layout;
    GameRun game;
    saveProgress(game.savePath(), {{"currLevel", 9}, {"starLevel1", 2}});
    game.screenshotAt(menuShown); // opens on the page of level 9
    game.tap(menuShown, layout.previous());
    game.screenshotAt(menuShown + 5);
    game.tap(menuShown + 10, layout.next());
    game.tap(menuShown + 20, layout.slot(1)); // level 10
    game.tap(menuShown + 30, layout.slot(0)); // level 9
    ASSERT_EQ(game.run(menuShown + 40), 0);

    auto levelNine = game.screenshot(menuShown);
    for (int star = 0; star < 3; ++star)
        EXPECT_TRUE(isGrey(scenePixel(levelNine, layout.star(0, star))));
    auto levelOne = game.screenshot(menuShown + 5);
    EXPECT_TRUE(isGold(scenePixel(levelOne, layout.star(0, 0))));
    EXPECT_TRUE(isGold(scenePixel(levelOne, layout.star(0, 1))));
    EXPECT_TRUE(isGrey(scenePixel(levelOne, layout.star(0, 2))));
    auto taps = linesStartingWith(game.logs(), "TAG LEVEL");
    EXPECT_EQ(taps, (std::vector<std::string>{"TAG LEVEL: -1", "TAG LEVEL: 9"}));
}

TEST(MainMenu, PagesWrapBothWaysWithOneLitDot) {
    MenuLayout layout;
    GameRun game;
    game.tap(menuShown, layout.previous()); // page 0 -> 3
    game.screenshotAt(menuShown + 5);
    game.tap(menuShown + 10, layout.next()); // page 3 -> 0
    game.screenshotAt(menuShown + 15);
    ASSERT_EQ(game.run(menuShown + 20), 0);

    auto levels = linesStartingWith(game.logs(), "LEVEL ");
    // Page 0 at start, page 3 (six buttons; the seventh slot logs and stops), page 0 again.
    std::vector<std::string> expected;
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 25, 26, 27, 28, 29, 30, 31, 1, 2, 3, 4, 5, 6, 7, 8})
        expected.push_back("LEVEL " + std::to_string(n));
    EXPECT_EQ(levels, expected);
    for (auto [shot, lit] : {std::pair{game.screenshot(menuShown + 5), 3},
                             std::pair{game.screenshot(menuShown + 15), 0}})
        for (int page = 0; page < 4; ++page)
            EXPECT_EQ(isGold(scenePixel(shot, layout.dot(page))), page == lit) << "dot " << page;
}

TEST(MainMenu, SoundSwitchStoresItsStateAndClicksOnlyWhenOn) {
    MenuLayout layout;
    GameRun game;
    game.tap(menuShown, layout.sound()); // off: no click
    game.screenshotAt(menuShown + 5);
    game.tap(menuShown + 10, layout.next());  // silent page turn
    game.tap(menuShown + 20, layout.sound()); // on: a click
    game.tap(menuShown + 30, layout.sound()); // off again
    ASSERT_EQ(game.run(menuShown + 40, {"--mute"}), 0);

    auto switches = linesStartingWith(game.logs(), "BUTTON SOUND");
    EXPECT_EQ(switches, (std::vector<std::string>{"BUTTON SOUND OFF", "BUTTON SOUND ON",
                                                  "BUTTON SOUND OFF"}));
    std::vector<unsigned> clicks;
    for (const auto& line : game.trace())
        if (line.kind == "sound" && line.value == "res/sound/click.mp3")
            clicks.push_back(line.frame);
    EXPECT_EQ(clicks, std::vector<unsigned>{menuShown + 22});

    // The stored value survives: the next run starts silent and shows the switch off.
    GameRun again;
    fs::copy_file(game.savePath(), again.savePath());
    again.tap(menuShown, layout.next());
    again.screenshotAt(menuShown + 5);
    ASSERT_EQ(again.run(menuShown + 10), 0);
    EXPECT_TRUE(again.values("sound").empty());
    EXPECT_EQ(scenePixel(again.screenshot(menuShown + 5), layout.sound()),
              scenePixel(game.screenshot(menuShown + 5), layout.sound()));
}

// A save the player may read but not write keeps its progress and tells the player so; the
// sound switch follows every tap although none of them reaches the disk.
TEST(MainMenu, ReadOnlySaveShowsANoticeAndTheSoundSwitchFollowsTaps) {
    MenuLayout layout;
    GameRun healthy;
    healthy.screenshotAt(menuShown);
    ASSERT_EQ(healthy.run(menuShown + 1), 0);

    GameRun game;
    saveProgress(game.savePath(), {{"currLevel", 3}});
    std::string before = readFile(game.savePath());
    fs::permissions(game.savePath(),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    game.runAsAnotherUser();
    game.screenshotAt(menuShown);
    game.tap(menuShown, layout.sound());      // off: no click
    game.tap(menuShown + 10, layout.sound()); // on: a click
    game.tap(menuShown + 20, layout.slot(2)); // level 3, read from the file
    int status = game.run(menuShown + 30);
    if (status == GameRun::cannotChangeUser) GTEST_SKIP() << "no other user to run as";
    ASSERT_EQ(status, 0);

    EXPECT_EQ(linesStartingWith(game.logs(), "BUTTON SOUND"),
              (std::vector<std::string>{"BUTTON SOUND OFF", "BUTTON SOUND ON"}));
    std::vector<unsigned> clicks; // the switch turned on, then the level button
    for (const auto& line : game.trace())
        if (line.kind == "sound" && line.value == "res/sound/click.mp3")
            clicks.push_back(line.frame);
    EXPECT_EQ(clicks, (std::vector<unsigned>{menuShown + 12, menuShown + 22}));
    EXPECT_EQ(linesStartingWith(game.logs(), "TAG LEVEL"),
              std::vector<std::string>{"TAG LEVEL: 3"});
    EXPECT_EQ(readFile(game.savePath()), before);
    EXPECT_EQ(linesStartingWith(game.logs(), "ERROR: saved data").size(), 1u);
    // The notice: a strip along the bottom that differs from the healthy menu.
    EXPECT_GT(differingPixels(game.screenshot(menuShown), healthy.screenshot(menuShown),
                              {100, 8, 600, 16}),
              1000);
}

TEST(MainMenu, CorruptProgressIsSetAsideAndTheGameStartsFresh) {
    MenuLayout layout;
    GameRun game;
    std::ofstream(game.savePath()) << "this is not a database";
    game.tap(menuShown, layout.slot(0));
    ASSERT_EQ(game.run(menuShown + 10), 0);
    EXPECT_EQ(game.frameOf("scene", "MainScene"), 120);
    auto taps = linesStartingWith(game.logs(), "TAG LEVEL");
    EXPECT_EQ(taps, std::vector<std::string>{"TAG LEVEL: 1"});
    auto notice = linesStartingWith(game.logs(), "ERROR: saved data");
    ASSERT_EQ(notice.size(), 1u); // in the trace, at the first frame
    EXPECT_NE(notice[0].find("setting it aside"), std::string::npos) << notice[0];
    EXPECT_EQ(game.trace().front().kind, "log");
    bool keptBeside = false;
    for (const auto& entry : fs::directory_iterator(game.dir())) {
        if (entry.path().filename().string().rfind("progress.sqlite.", 0) != 0) continue;
        std::ifstream in(entry.path());
        std::string content((std::istreambuf_iterator<char>(in)), {});
        keptBeside = keptBeside || content == "this is not a database";
    }
    EXPECT_TRUE(keptBeside);
}
