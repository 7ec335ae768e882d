// The level-completed, game-over and pause dialogs over a play scene on the fixture map,
// tapped through the input dispatch at their buttons' places, with a private save file.
#include "PlayFixture.h"

#include "engine/core/EventDispatcher.h"
#include "engine/core/Label.h"
#include "engine/core/Menu.h"
#include "engine/core/SpriteFrameCache.h"
#include "engine/core/UserDefault.h"
#include "game/CompletedDialog.h"
#include "game/Definition.h"
#include "game/MainScene.h"
#include "game/PauseDialog.h"
#include "support/LogCapture.h"
#include "support/TempStore.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>

using namespace engine;

namespace {
constexpr int slideInFrames = 62;      // 1 s and the frame its end is seen
constexpr int completedOutFrames = 32; // 0.5 s
constexpr int pauseOutFrames = 62;     // 1 s

// Progress as the save holds it; `star` belongs to the level under test.
struct SavedValues {
    int currLevel, star, totalCoin;
};

// The n-th button of the menu that `face` holds.
MenuItem* button(Node* face, size_t n) {
    // Uses the first Menu among the children and counts buttons from 0 in the order the menu holds
    // them. A face without a menu throws.
    for (Node* child : face->getChildren())
        if (auto* menu = dynamic_cast<Menu*>(child))
            return static_cast<MenuItem*>(menu->getChildren().at(n));
    throw std::runtime_error("no menu on " + face->getName());
}

void tap(Node* target) {
    // Aims at the middle of the node, taken from its own space to the world and then to the view
    // coordinates the dispatcher expects. A button that is still sliding is therefore hit where it
    // is at that moment.
    Size size = target->getContentSize();
    Vec2 view = Director::instance().convertToUI(
        target->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    // Both calls use the same touch id, which makes them one press and release.
    EventDispatcher::instance().touchBegan(7, view);
    EventDispatcher::instance().touchEnded(7, view);
}

std::string text(Node* label) {
    // The cast is unchecked, so the node has to be a Label.
    return static_cast<Label*>(label)->getString();
}

long count(const std::vector<std::string>& lines, const std::string& line) {
    return std::count(lines.begin(), lines.end(), line);
}

long countStarting(const std::vector<std::string>& lines, const std::string& prefix) {
    // rfind with position 0 can match only at the start of the line.
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}
} // namespace

class Dialogs : public PlayFixture {
  protected:
    void SetUp() override {
        // The base class builds the scene first; afterwards the loading delay is run off, so each
        // test begins with play on.
        PlayFixture::SetUp();
        startPlay();
    }
    void storeProgress(const SavedValues& v, int level) {
        Definition::setCurrLevel(v.currLevel);
        Definition::setStar(level, v.star);
        // The purse can only be added to, so the difference to the wanted total is passed. With 30
        // stored and 100 wanted it adds 70.
        Definition::setAddCoin(v.totalCoin - Definition::getTotalCoin());
    }
    CompletedDialog& completed() { return *dialogCompleted; }
    // One dialog holds two faces: BOX for a completed level and BOX_OVER for a lost life. Showing
    // one leaves the other hidden.
    Node* box() { return completed().getChildByName("BOX"); }
    Node* overFace() { return completed().getChildByName("BOX_OVER"); }
    Node* pausePanel() { return dialogPause->getChildren().front(); }
    std::vector<bool> litStars() {
        SpriteFrame* lit = SpriteFrameCache::instance().getSpriteFrameByName("icstar1.png");
        std::vector<bool> out;
        // The first three children of the box are the stars. A star counts as lit when it shows
        // the very frame object from the cache.
        for (size_t i = 0; i < 3; ++i)
            out.push_back(static_cast<Sprite*>(box()->getChildren().at(i))->getSpriteFrame() ==
                          lit);
        return out;
    }
    void openPause() {
        play().pauseGame(nullptr);
        // The panel's buttons ignore taps until it has settled, so the slide is run to its end
        // here.
        runFrames(slideInFrames);
    }

    // A member is constructed before SetUp runs, so the private save is in place before the scene
    // is built.
    TempStore store{"dialogs"};
};

// --- the completed face ---

struct CompletedCase {
    const char* name;
    // Ticks are frames of play, 60 to the second.
    int level, stars, coins, ticks;
    SavedValues before, after;
    const char* time;
    std::vector<bool> lit;
};

class CompletedFace : public Dialogs, public ::testing::WithParamInterface<CompletedCase> {};

TEST_P(CompletedFace, ShowsTheAttemptAndSavesOnlyWhatImproves) {
    const CompletedCase& c = GetParam();
    // The earlier progress must be stored before the dialog is shown, because show saves the
    // attempt at once.
    storeProgress(c.before, c.level);
    play().coinCount = c.coins;
    play().tickCount = c.ticks;
    LogCapture log;
    // The first argument picks the face, false for completed and true for game over; the second is
    // the level that follows.
    completed().show(false, c.level + 1, c.stars, true);
    EXPECT_FALSE(play().isPlayOn());
    EXPECT_TRUE(completed().isVisible());
    EXPECT_TRUE(box()->isVisible());
    EXPECT_FALSE(overFace()->isVisible());
    runFrames(slideInFrames);

    // The box holds the stars as children 0 to 2, then the time, then the coins, so these numbers
    // change if something is added in between.
    Node* coinText = box()->getChildren().at(4);
    Node* timeText = box()->getChildren().at(3);
    EXPECT_EQ(text(coinText), std::to_string(c.coins));
    EXPECT_EQ(text(timeText), c.time);
    EXPECT_EQ(litStars(), c.lit);
    // The saved level and stars only rise, while coins are added. The first case goes from level 3
    // to 6, from 1 star to 2, and from 100 coins to 140; the last keeps level 9 although it
    // completes level 2.
    EXPECT_EQ(Definition::getCurrLevel(), c.after.currLevel);
    EXPECT_EQ(Definition::getStar(c.level), c.after.star);
    EXPECT_EQ(Definition::getTotalCoin(), c.after.totalCoin);
    EXPECT_EQ(box()->getPosition(), Vec2(400, 240));
    auto done = std::find(log.lines.begin(), log.lines.end(), "DONE SHOW COMPLETED");
    // Both iterators are checked before the next line is read, since the advert line has to follow
    // directly after the completion line.
    ASSERT_NE(done, log.lines.end());
    ASSERT_NE(done + 1, log.lines.end());
    EXPECT_EQ(done[1].rfind("ADMOB showInterstital", 0), 0u) << done[1];
}

// The times come from ticks / 60 with the fraction cut: 12345 gives 205 seconds, or 3:25, 6000
// gives 100, or 1:40, and 99 gives 1.
INSTANTIATE_TEST_SUITE_P(Attempts, CompletedFace,
                         ::testing::Values(CompletedCase{"Level5Unlocks6",
                                                         5,
                                                         2,
                                                         40,
                                                         12345,
                                                         {3, 1, 100},
                                                         {6, 2, 140},
                                                         "00 : 03 : 25",
                                                         {true, true, false}},
                                           CompletedCase{"Level5UnratedBefore",
                                                         5,
                                                         2,
                                                         40,
                                                         12345,
                                                         {5, 0, 0},
                                                         {6, 2, 40},
                                                         "00 : 03 : 25",
                                                         {true, true, false}},
                                           CompletedCase{"RatedThreeKeepsThree",
                                                         5,
                                                         1,
                                                         7,
                                                         6000,
                                                         {6, 3, 10},
                                                         {6, 3, 17},
                                                         "00 : 01 : 40",
                                                         {true, false, false}},
                                           CompletedCase{"OldLevelKeepsCurrLevel",
                                                         2,
                                                         3,
                                                         0,
                                                         99,
                                                         {9, 2, 5},
                                                         {9, 3, 5},
                                                         "00 : 00 : 01",
                                                         {true, true, true}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dialogs, SecondShowingLightsOnlyItsOwnStars) {
    completed().show(false, 2, 3, true);
    runFrames(slideInFrames);
    EXPECT_EQ(litStars(), (std::vector<bool>{true, true, true}));
    tap(button(box(), 1)); // play again
    runFrames(completedOutFrames);
    EXPECT_FALSE(completed().isVisible());
    // Playing again goes through the loading delay, and a new attempt can end only once play is
    // on.
    startPlay();
    completed().show(false, 2, 1, true);
    runFrames(slideInFrames);
    // Stars two and three were lit by the first showing and must be dark again.
    EXPECT_EQ(litStars(), (std::vector<bool>{true, false, false}));
    // The second attempt earned one star, but the better rating stays saved.
    EXPECT_EQ(Definition::getStar(1), 3);
}

TEST_F(Dialogs, AnAttemptEndsOnce) {
    play().coinCount = 5;
    play().gameOver(false);
    // The first end of an attempt wins. The later game over and the direct show change neither the
    // face nor the purse, so the five coins are added once.
    play().gameOver(true);
    completed().show(true, 2, 1, true);
    runFrames(slideInFrames);
    EXPECT_TRUE(box()->isVisible());
    EXPECT_FALSE(overFace()->isVisible());
    EXPECT_EQ(Definition::getTotalCoin(), 5);
}

TEST_F(Dialogs, ButtonsIgnoreTapsWhileTheFaceSlidesInAndCloseOnce) {
    LogCapture log;
    completed().show(false, 2, 2, true);
    // About half of the slide, with the panel still on its way; the frames left are run after the
    // taps.
    runFrames(30);
    tap(button(box(), 1));
    tap(button(box(), 2));
    tap(button(box(), 0));
    runFrames(slideInFrames - 30);
    EXPECT_EQ(box()->getPosition(), Vec2(400, 240));
    EXPECT_EQ(box()->getOpacity(), 255);
    EXPECT_TRUE(completed().isVisible());
    // The home button was tapped as well, so an accepted tap would have left the scene.
    EXPECT_EQ(Director::instance().getRunningScene(), scene);

    tap(button(box(), 1)); // play again, then next and again while it slides away
    runFrames(10);
    tap(button(box(), 2));
    tap(button(box(), 1));
    runFrames(completedOutFrames);
    // One line means one level start, from the first accepted tap; the two taps during the slide
    // away did nothing.
    EXPECT_EQ(countStarting(log.lines, "HAS GHOST"), 1);
    EXPECT_EQ(play().level, 1);
    EXPECT_FALSE(completed().isVisible());
    EXPECT_EQ(box()->getOpacity(), 0);
    // The face is parked transparent one screen height above its resting place: 240 + 480 = 720.
    EXPECT_EQ(box()->getPosition(), Vec2(400, 720));
    startPlay();
    EXPECT_TRUE(play().isPlayOn());
}

TEST_F(Dialogs, NextStartsTheFollowingLevel) {
    completed().show(false, 2, 1, true);
    runFrames(slideInFrames);
    tap(button(box(), 2));
    // Up to the close step only: there is no map 2 here, so the scene then leaves for the menu.
    for (int i = 0; i < completedOutFrames && completed().isVisible(); ++i)
        runFrames(1);
    // The loop also ends at its frame limit, so this check tells a closed dialog from a wait that
    // ran out.
    EXPECT_FALSE(completed().isVisible());
    EXPECT_EQ(play().level, 2);
    EXPECT_FALSE(Director::instance().isEnded());
}

TEST_F(Dialogs, NextAfterLevelThirtyEndsTheApplication) {
    LogCapture log;
    // Level 31 does not exist, and the next button then ends the application in the tap itself,
    // without another frame.
    completed().show(false, 31, 3, true);
    runFrames(slideInFrames);
    tap(button(box(), 2));
    EXPECT_TRUE(Director::instance().isEnded());
    EXPECT_EQ(log.lines.back(), "YOU HAVE COMPLETED ALL MISSION");
}

// --- the game-over face ---

TEST_F(Dialogs, GameOverContinuesAtTheCheckpointWhileLivesLast) {
    // The steps build on one another: each tap on play again leaves the lives the next step starts
    // with. The text names the lives left after this one, so 2 before reads "Your life is 1", and
    // with none left the offer is to play again from the start.
    struct Step {
        int livesBefore;
        const char* text;
    } steps[] = {{2, "Your life is 1"}, {1, "Your life is 0"}, {0, "PLAY AGAIN"}};
    play().coinCount = 9;
    play().checkPoint = Vec2(300, 200);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        ASSERT_EQ(play().lifeCount, step.livesBefore);
        // A mark that shows whether the clock goes on from here or starts afresh.
        play().tickCount = 500;
        LogCapture log;
        play().gameOver(true);
        EXPECT_EQ(text(overFace()->getChildByName("TEXT_LIFE")), step.text);
        EXPECT_EQ(text(overFace()->getChildByName("TEXT_OVER")), "GAME OVER");
        EXPECT_FALSE(box()->isVisible());
        runFrames(slideInFrames);
        EXPECT_EQ(overFace()->getPosition(), Vec2(0, 0));
        EXPECT_EQ(count(log.lines, "DONE SHOW GAMEOVER"), 1);
        tap(button(overFace(), 0)); // play again
        runFrames(completedOutFrames);
        EXPECT_FALSE(completed().isVisible());
        // With a life left, play goes on at the checkpoint at once, keeping coins and time.
        // Without one the level is loaded anew, with two lives and no coins.
        if (step.livesBefore > 0) {
            EXPECT_EQ(play().lifeCount, step.livesBefore - 1);
            EXPECT_TRUE(play().isPlayOn());
            EXPECT_EQ(play().coinCount, 9);
            // Play may already have run some frames since the dialog closed, so the time can be
            // past the mark.
            EXPECT_GE(play().tickCount, 500);
            EXPECT_FLOAT_EQ(hero().getPositionX(), 300);
            EXPECT_NEAR(hero().getPositionY(), 200, 1); // and falling since
        } else {
            EXPECT_EQ(play().lifeCount, 2);
            EXPECT_EQ(play().coinCount, 0);
            EXPECT_NE(play().getChildByName("LOADING"), nullptr);
        }
    }
    // Coins reach the saved purse only with a completion, and this test has none.
    EXPECT_EQ(Definition::getTotalCoin(), 0);
}

class HomeButton : public Dialogs, public ::testing::WithParamInterface<bool> {};

TEST_P(HomeButton, LeavesForTheMenuSavingNothingMore) {
    bool died = GetParam();
    play().coinCount = 12;
    play().gameOver(died);
    runFrames(slideInFrames);
    // Read before the tap, so that anything the way to the menu saved in addition would show.
    int saved = Definition::getTotalCoin();
    // The home button is the second on the game-over face but the first on the completed one.
    tap(button(died ? overFace() : box(), died ? 1 : 0));
    // Enough frames for the dialog to close and the menu scene to take over.
    runFrames(70);
    Scene* now = Director::instance().getRunningScene();
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(dynamic_cast<MainScene*>(now->getChildren().front()));
    EXPECT_EQ(Definition::getTotalCoin(), saved);
    // A completion had saved its 12 coins when it was shown; a death saves none.
    EXPECT_EQ(saved, died ? 0 : 12);
}

INSTANTIATE_TEST_SUITE_P(Faces, HomeButton, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "GameOver" : "Completed"; });

// --- saving a completion ---

namespace {
// Another game's connection to the same save file.
class OtherGame {
  public:
    explicit OtherGame(const std::filesystem::path& path) { sqlite3_open(path.c_str(), &db_); }
    ~OtherGame() { sqlite3_close(db_); }
    void run(const std::string& sql) {
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    // Reads from the file through this connection, past the values the game keeps in memory. A key
    // without a row gives -1.
    int value(const char* key) {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db_, "SELECT value FROM entries WHERE key = ?1", -1, &select, nullptr);
        sqlite3_bind_text(select, 1, key, -1, SQLITE_STATIC);
        int value = sqlite3_step(select) == SQLITE_ROW ? sqlite3_column_int(select, 0) : -1;
        // Finishing the statement ends its read, which could otherwise stand in the way of a write
        // by the game.
        sqlite3_finalize(select);
        return value;
    }
    // The file change counter of the database header: one more for each write transaction.
    int writes() {
        const char* file = sqlite3_db_filename(db_, "main");
        std::ifstream in(file, std::ios::binary);
        unsigned char header[28] = {};
        in.read(reinterpret_cast<char*>(header), sizeof header);
        // The counter is stored with its high byte first in bytes 24 to 27: 0, 0, 1, 2 would be
        // 258. It is read straight from the file, so writes by either connection show.
        return header[24] << 24 | header[25] << 16 | header[26] << 8 | header[27];
    }
    sqlite3* db_ = nullptr;
};
} // namespace

TEST_F(Dialogs, ACompletionIsOneWriteOnTopOfWhatAnotherGameSaved) {
    OtherGame other(store.path);
    // After this game read its save, another one completed levels 1 and 2.
    other.run("INSERT INTO entries VALUES ('totalcoin', 50), ('currLevel', 3), ('starLevel1', 3)");
    // Taken after the other game's insert, so the difference counts the writes of the completion
    // alone.
    int writesBefore = other.writes();
    play().coinCount = 48;
    completed().show(false, 2, 2, true);
    EXPECT_EQ(other.writes(), writesBefore + 1);
    // The 48 coins go on top of the 50 now in the file, not on the 0 this game read at its start.
    EXPECT_EQ(other.value("totalcoin"), 98);
    // The completion itself would give level 2 and 2 stars, but the other game's higher values
    // stay.
    EXPECT_EQ(other.value("currLevel"), 3);
    EXPECT_EQ(other.value("starLevel1"), 3);
    // This game has taken over the level found in the file too, not just left it there.
    EXPECT_EQ(Definition::getCurrLevel(), 3);
}

TEST_F(Dialogs, ACompletionALockedSaveRefusedIsSavedOnLeavingPlay) {
    OtherGame other(store.path);
    // An exclusive transaction locks the file against the game's connection until the COMMIT
    // below.
    other.run("BEGIN EXCLUSIVE");
    play().coinCount = 12;
    play().gameOver(false);
    runFrames(slideInFrames);
    EXPECT_EQ(Definition::getTotalCoin(), 12); // kept in memory meanwhile
    // The lock must go before the home button is tapped, because leaving play is when the save is
    // tried again.
    other.run("COMMIT");
    tap(button(box(), 0)); // home
    runFrames(70);
    EXPECT_EQ(other.value("totalcoin"), 12);
    EXPECT_EQ(other.value("currLevel"), 2);
}

// --- the pause dialog ---

TEST_F(Dialogs, PauseFreezesTheLevelAndResumeKeepsEverything) {
    PlayScene& p = play();
    p.coinCount = 4;
    p.keyCount = 1;
    hero().setPosition(400, 300); // in the air: it would fall
    LogCapture log;
    p.pauseGame(nullptr);
    EXPECT_FALSE(p.isPlayOn());
    EXPECT_TRUE(dialogPause->isVisible());
    Vec2 held = hero().getPosition();
    int time = p.tickCount;
    // Runs a second past the end of the slide, so both the sliding and the settled panel are shown
    // to hold the hero and the clock.
    runFrames(slideInFrames + 60);
    EXPECT_EQ(hero().getPosition(), held);
    EXPECT_EQ(p.tickCount, time);
    EXPECT_EQ(pausePanel()->getPosition(), Vec2(400, 240));
    EXPECT_EQ(count(log.lines, "DONE SHOW PAUSE"), 1);

    tap(button(pausePanel(), 1)); // resume
    // The level stays frozen while the panel slides away. Play is back on within the last four
    // frames, not on the tap.
    runFrames(pauseOutFrames - 4);
    EXPECT_FALSE(p.isPlayOn());
    EXPECT_EQ(hero().getPosition(), held);
    runFrames(4);
    EXPECT_TRUE(p.isPlayOn());
    EXPECT_FALSE(dialogPause->isVisible());
    EXPECT_EQ(count(log.lines, "DONE HIDE PAUSE"), 1);
    EXPECT_EQ(p.coinCount, 4);
    EXPECT_EQ(p.keyCount, 1);
    EXPECT_EQ(p.lifeCount, 2);
    runFrames(10);
    EXPECT_LT(hero().getPositionY(), held.y); // falling again
}

TEST_F(Dialogs, PauseButtonsWaitForThePanelToSettle) {
    PlayScene& p = play();
    p.pauseGame(nullptr);
    runFrames(30);
    tap(button(pausePanel(), 1)); // resume while sliding in
    tap(button(pausePanel(), 0)); // restart while sliding in
    // Long enough for an accepted tap to have settled and closed the panel, so a panel still
    // visible proves that both were ignored.
    runFrames(slideInFrames + pauseOutFrames);
    EXPECT_TRUE(dialogPause->isVisible());
    EXPECT_FALSE(p.isPlayOn());

    // Marks that tell the two buttons apart: resume would keep the 6 coins and 1 life, while
    // restart gives 0 and 2.
    p.coinCount = 6;
    p.lifeCount = 1;
    tap(button(pausePanel(), 0)); // restart, then resume while it slides away
    runFrames(20);
    tap(button(pausePanel(), 1));
    runFrames(pauseOutFrames);
    EXPECT_FALSE(dialogPause->isVisible());
    EXPECT_EQ(p.lifeCount, 2);
    EXPECT_EQ(p.coinCount, 0);
    EXPECT_EQ(text(p.getChildByName("LOADING")->getChildren().front()), "LOADING 1");
    // A restart goes through the loading delay, so play is not on when the panel has gone.
    EXPECT_FALSE(p.isPlayOn());
    startPlay();
    EXPECT_TRUE(p.isPlayOn());
}

TEST_F(Dialogs, PauseStaysShutOnceTheAttemptHasEnded) {
    play().gameOver(false);
    // Play is already off here, and the pause button works only while it is on; otherwise two
    // dialogs would lie over each other.
    play().pauseGame(nullptr);
    EXPECT_FALSE(dialogPause->isVisible());
    runFrames(slideInFrames);
    tap(button(box(), 1));
    runFrames(completedOutFrames);
    play().pauseGame(nullptr); // loading: play is not on yet
    EXPECT_FALSE(dialogPause->isVisible());
}

TEST_F(Dialogs, MainMenuFromPauseSavesNothing) {
    play().coinCount = 15;
    openPause();
    tap(button(pausePanel(), 2));
    runFrames(70);
    EXPECT_TRUE(
        dynamic_cast<MainScene*>(Director::instance().getRunningScene()->getChildren().front()));
    // The 15 coins belong to an attempt that was given up, so neither purse nor level changes.
    EXPECT_EQ(Definition::getTotalCoin(), 0);
    EXPECT_EQ(Definition::getCurrLevel(), 1);
}

TEST_F(Dialogs, LeaveEndsTheApplication) {
    openPause();
    // The panel's buttons are, from 0, restart, resume, main menu and leave. The last one acts at
    // once, without the panel sliding away first.
    tap(button(pausePanel(), 3));
    EXPECT_TRUE(Director::instance().isEnded());
}
