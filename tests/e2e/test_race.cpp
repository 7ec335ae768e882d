// Racing one's best run of level 1: the best time kept in the save, the rival that replays it,
// and what becomes of a kept path that cannot be played.
#include "GameRun.h"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {
const char* const levelOneReplay = NIMBOLARK_SOURCE_DIR "/tests/levels/replays/map1.replay";
// The frame budget of a full run. The run that starts 60 frames late has to finish inside it too,
// or playLevelOne fails on the missing completion line.
constexpr unsigned frames = 1400;

// Level 1's replay, every event `wait` frames later: the same run, slower by that much.
void addLevelOneRun(GameRun& game, unsigned wait = 0) {
    std::ifstream in(levelOneReplay);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        unsigned frame = 0;
        // Blank lines, # lines and lines that do not begin with a number are skipped, so only
        // events are passed on.
        if (line.empty() || line[0] == '#' || !(fields >> frame)) continue;
        std::string rest;
        std::getline(fields, rest);
        // The rest still has its leading space, so the new frame number goes straight in front of
        // it: with a wait of 60, "100 key-down R" becomes "160 key-down R".
        game.addEvent(std::to_string(frame + wait) + rest);
    }
}

// A plain text search, not a JSON parser: the key must be spelled as in the trace, with quotes and
// colon, and the first match counts. std::stod stops at the first character that is not part of
// the number. A missing key gives nullopt.
std::optional<double> numberAfter(const std::string& json, const std::string& key) {
    size_t at = json.find(key);
    if (at == std::string::npos) return std::nullopt;
    return std::stod(json.substr(at + key.size()));
}

struct PlayFrame {
    unsigned frame;
    int tick;
    bool playOn;
    double ghostX;
    std::optional<double> rivalX;
    std::string best; // as written: a number or null
};

// Turns the "play" lines of the trace into records, in trace order, so front() and back() are the
// first and last frames of play.
std::vector<PlayFrame> playFrames(const GameRun& game) {
    std::vector<PlayFrame> out;
    for (const TraceLine& traced : game.trace()) {
        if (traced.kind != "play") continue;
        const std::string& line = traced.value;
        // Seven is the length of the key with its quotes and colon, so this is where the value
        // starts; it ends at the next comma or brace.
        size_t best = line.find("\"best\":") + 7;
        // The key includes the opening of the object, so a line whose rival is not an object with
        // x first gives nullopt, which the tests read as "no rival shown".
        std::optional<double> rivalX = numberAfter(line, "\"rival\":{\"x\":");
        // The tick count and the ghost's x are dereferenced unchecked: every play line has to
        // carry both.
        out.push_back({traced.frame, int(*numberAfter(line, "\"tickCount\":")),
                       line.find("\"playOn\":true") != std::string::npos,
                       *numberAfter(line, "\"ghost\":{\"x\":"), rivalX,
                       line.substr(best, line.find_first_of(",}", best) - best)});
    }
    return out;
}

// Matches anywhere in a line, so "BEST 0:1" is also found in "NEW BEST 0:1"; a test that means the
// plain form must rule out "NEW BEST" as well.
bool logged(const GameRun& game, const std::string& text) {
    for (const std::string& line : game.logs())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// Plays level 1 on `save` (copied in and out) to the end, or for `only` frames.
void playLevelOne(GameRun& game, const fs::path& save, unsigned wait,
                  const std::vector<std::string>& extraArgs = {}, unsigned only = 0) {
    // Before the first run of a test there is no save to copy, and the game starts without one.
    if (fs::exists(save))
        fs::copy_file(save, game.savePath(), fs::copy_options::overwrite_existing);
    addLevelOneRun(game, wait);
    std::vector<std::string> args{"--level", "1"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // ASSERT macros return from the function they stand in, so this helper must be void, and a
    // failed run does not reach the copy back to `save`.
    ASSERT_EQ(game.run(only ? only : frames, args), 0);
    if (!only) {
        ASSERT_TRUE(logged(game, "DONE SHOW COMPLETED")) << "level 1 was not completed";
    }
    // Hands the progress of this run to the next GameRun, which is how a best time passes from one
    // run to another.
    fs::copy_file(game.savePath(), save, fs::copy_options::overwrite_existing);
}

// The tick of the last play frame, taken as the time of the run. It needs a run with at least one
// play frame.
int completionTicks(const GameRun& game) {
    return playFrames(game).back().tick;
}

// Holds the save that the runs of one test share. Process id and test name are in its file name,
// so tests running side by side do not meet, and it is removed before and after each test.
class Race : public ::testing::Test {
  protected:
    void SetUp() override { fs::remove(save); }
    void TearDown() override { fs::remove(save); }
    // Edits the save between two runs through a connection of its own, closed again before the
    // next game copies the file.
    void sql(const std::string& statement) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(save.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << statement << ": " << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    const fs::path save =
        fs::temp_directory_path() /
        ("nimbolark-race-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite");
};
} // namespace

TEST_F(Race, TheFirstBestStandsAgainstASlowerRunWhoseRivalLeads) {
    GameRun first;
    playLevelOne(first, save, 0);
    int best = completionTicks(first);
    // With a new save there is no best until the run is completed; by the last play frame the
    // run's own tick count has taken its place.
    EXPECT_EQ(playFrames(first).front().best, "null");
    EXPECT_EQ(playFrames(first).back().best, std::to_string(best));
    EXPECT_TRUE(logged(first, "NEW BEST 0:1"));

    GameRun slower;
    playLevelOne(slower, save, 60);
    EXPECT_GT(completionTicks(slower), best);
    EXPECT_EQ(playFrames(slower).back().best, std::to_string(best));
    EXPECT_TRUE(logged(slower, "BEST 0:1"));
    EXPECT_FALSE(logged(slower, "NEW BEST"));
    // Both flags gather over the whole run: the first is settled at tick 300, the second is raised
    // by a single frame with a rival past the best time.
    bool rivalLeads = false, rivalAfterItsEnd = false;
    for (const PlayFrame& f : playFrames(slower)) {
        if (f.tick == 0) {
            EXPECT_FALSE(f.rivalX) << "the rival waits for play";
        }
        // The kept run started 60 frames earlier, so at the same tick its rival must be more than
        // 100 ahead of the ghost.
        if (f.tick == 300) rivalLeads = f.rivalX && *f.rivalX > f.ghostX + 100;
        if (f.tick > best) rivalAfterItsEnd |= f.rivalX.has_value();
    }
    EXPECT_TRUE(rivalLeads);
    EXPECT_FALSE(rivalAfterItsEnd);
}

TEST_F(Race, AFasterRunReplacesTheBestAndTheRivalRunsAsTheBestWasDrawn) {
    GameRun slower;
    playLevelOne(slower, save, 60);
    GameRun faster;
    playLevelOne(faster, save, 0);
    int best = completionTicks(faster);
    EXPECT_LT(best, completionTicks(slower));
    EXPECT_TRUE(logged(faster, "NEW BEST"));
    EXPECT_EQ(playFrames(faster).back().best, std::to_string(best));

    // The same run again: its rival stands where the ghost stands, frame for frame.
    GameRun again;
    // An equal run has the same events at the same frames, so any distance between rival and ghost
    // comes from recording or replaying the path.
    playLevelOne(again, save, 0);
    int shown = 0;
    for (const PlayFrame& f : playFrames(again)) {
        if (!f.rivalX) continue;
        ++shown;
        EXPECT_NEAR(*f.rivalX, f.ghostX, 0.01) << "tick " << f.tick;
    }
    // Without this count the loop would also pass if no rival were ever shown. Two frames of the
    // best run may lack one.
    EXPECT_GE(shown, best - 2);
}

TEST_F(Race, AKeptPathThatCannotBePlayedIsDroppedAndPlayGoesOn) {
    // Bytes 6-9 of a path hold the map's width, 14-17 its checksum.
    struct Case {
        const char* what;
        const char* path;
        const char* logged;
    };
    // SQLite's substr counts from 1. For the width, bytes 1 to 5 are kept, four bytes are put in,
    // and the rest follows from byte 10; 10000000 with the low byte first is 16, the width the log
    // line names.
    const Case cases[] = {
        {"not a path", "x'0001020304'", "not a rival path"},
        {"damaged samples", "substr(recording, 1, 60) || x'0badf00d0badf00d'",
         "its samples are damaged"},
        {"a map of another size", "substr(recording, 1, 5) || x'10000000' || substr(recording, 10)",
         "it was run on a map of 16 by 480 pixels"},
        {"another map", "substr(recording, 1, 13) || x'01020304' || substr(recording, 18)",
         "it was run on another map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one save path, so each must start from an empty save to record an
        // undamaged path of its own.
        fs::remove(save);
        GameRun first;
        playLevelOne(first, save, 0);
        // In SQLite the || operator gives text, so the cast is needed to store the joined bytes as
        // a blob again.
        sql(std::string("UPDATE best_runs SET recording = CAST(") + c.path + " AS BLOB)");
        GameRun next;
        playLevelOne(next, save, 60);
        EXPECT_TRUE(logged(next, std::string("the rival path of level 1 is dropped: ") + c.logged));
        for (const PlayFrame& f : playFrames(next))
            EXPECT_FALSE(f.rivalX) << "tick " << f.tick;
        // Only the path is dropped. The best time stays, and the slower run does not replace it.
        EXPECT_EQ(playFrames(next).back().best, std::to_string(completionTicks(first)));
    }
}

TEST_F(Race, TheRivalStopsWithThePausePanelAndAKeyOrAPadButtonSwitchesIt) {
    GameRun first;
    playLevelOne(first, save, 0);
    GameRun paused;
    for (const char* event : {"300 key-down Escape", "302 key-up Escape", // the pause panel
                              "360 key-down Escape", "362 key-up Escape", // and back
                              "500 key-down R", "502 key-up R", "600 pad-down y", "602 pad-up y"})
        paused.addEvent(event);
    playLevelOne(paused, save, 60, {}, 700);
    std::optional<double> whenPaused;
    bool movedWhilePaused = false, shownWhileOff = false, shownWhenOn = false;
    for (const PlayFrame& f : playFrames(paused)) {
        // The frames on which the keys arrive are left out, so only frames wholly inside the pause
        // are compared.
        if (f.frame > 300 && f.frame < 360) {
            if (!whenPaused) whenPaused = f.rivalX;
            // A rival that vanishes counts as moved. The order of the test matters: whenPaused is
            // sure to hold a value only when this frame has a rival.
            movedWhilePaused |= !f.rivalX || *f.rivalX != *whenPaused;
        }
        shownWhileOff |= f.frame >= 500 && f.frame < 600 && f.rivalX;
        shownWhenOn |= f.frame >= 600 && f.rivalX;
    }
    EXPECT_TRUE(whenPaused);
    EXPECT_FALSE(movedWhilePaused);
    EXPECT_EQ(paused.frameOf("log", "RIVAL OFF"), 500);
    EXPECT_EQ(paused.frameOf("log", "RIVAL ON"), 600);
    EXPECT_FALSE(shownWhileOff);
    EXPECT_TRUE(shownWhenOn);

    fs::path settings = paused.dir() / "settings.ini";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the game reads it.
    std::ofstream(settings) << "race.rival = false\n";
    GameRun unseen;
    playLevelOne(unseen, save, 60, {"--settings", settings.string()}, 700);
    for (const PlayFrame& f : playFrames(unseen))
        EXPECT_FALSE(f.rivalX) << "frame " << f.frame;
}

TEST_F(Race, TheMenuShowsABestTimeUnderItsLevelsStars) {
    GameRun first;
    playLevelOne(first, save, 0);
    GameRun withBest, without;
    // Both menus get the same save except for the best_runs rows, so the stars are alike and a
    // differing pixel comes from the best time. This copy must be made before the rows are
    // deleted.
    fs::copy_file(save, withBest.savePath());
    sql("DELETE FROM best_runs");
    fs::copy_file(save, without.savePath());
    for (GameRun* menu : {&withBest, &without}) {
        menu->screenshotAt(300);
        // Frames count from 0, so 301 of them are needed to reach frame 300.
        ASSERT_EQ(menu->run(301), 0);
    }
    const engine::Rect underLevelOne(335, 270, 70, 20), underLevelTwo(430, 270, 70, 20);
    EXPECT_GT(differingPixels(withBest.screenshot(300), without.screenshot(300), underLevelOne),
              100);
    EXPECT_EQ(differingPixels(withBest.screenshot(300), without.screenshot(300), underLevelTwo), 0);
}
