// What the game writes for a run (trace, screenshots) either arrives whole or the run fails
// with the reason on stderr.
#include "GameRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sqlite3.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Starts the game with `args`, its standard error going to `errors`.
pid_t startGame(const std::vector<std::string>& args, const fs::path& errors) {
    std::vector<std::string> command{NIMBOLARK_BINARY};
    command.insert(command.end(), args.begin(), args.end());
    return startProcess(command, errors);
}

struct Outcome {
    int status;
    std::string errors;
};
Outcome runGame(const GameRun& dir, const std::vector<std::string>& args) {
    fs::path errors = dir.dir() / "errors.txt";
    int status = exitStatusOf(startGame(args, errors));
    return {status, readFile(errors)};
}
} // namespace

TEST(Outputs, AFailedOrImpossibleOutputFailsTheRunNamingIt) {
    GameRun dir;
    std::string shot = (dir.dir() / "shot.png").string();
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string reason;
    } cases[] = {
        {"trace on a full disk",
         {"--headless", "--frames", "3", "--trace", "/dev/full"},
         "/dev/full: cannot write the trace file"},
        {"screenshot onto a device",
         {"--headless", "--frames", "3", "--screenshot", "/dev/full"},
         "/dev/full: cannot write the screenshot: not a regular file"},
        {"screenshot after the game ended",
         {"--headless", "--frames", "400", "--replay", (dir.dir() / "quit.replay").string(),
          "--screenshot-at", "300:" + shot},
         shot + ": no screenshot: the run ended before frame 300"},
    };
    std::ofstream(dir.dir() / "quit.replay") << "200 key-release 6\n"; // Back on the menu
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--save", (dir.dir() / "p.sqlite").string()});
        Outcome outcome = runGame(dir, args);
        EXPECT_NE(outcome.status, 0);
        EXPECT_NE(outcome.errors.find(c.reason), std::string::npos) << outcome.errors;
    }
    EXPECT_FALSE(fs::exists(shot));
}

// A screenshot that does not fit on the disk leaves the earlier picture of that name whole,
// and no part-written file beside it. Needs a small private tmpfs (root in a mount namespace).
TEST(Outputs, ScreenshotOnAFullDiskKeepsTheEarlierPicture) {
    GameRun dir;
    fs::path small = dir.dir() / "small";
    fs::create_directories(small);
    std::string mount = "unshare -m sh -c 'mount -t tmpfs -o size=48k tmpfs " + small.string();
    if (std::system((mount + " && true' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no private tmpfs can be mounted here";
    std::string command = mount + " && printf earlier > " + small.string() + "/shot.png && " +
                          NIMBOLARK_BINARY + " --headless --frames 200 --save " +
                          (dir.dir() / "p.sqlite").string() + " --screenshot " + small.string() +
                          "/shot.png 2> " + (dir.dir() / "errors.txt").string() + "; echo $? > " +
                          (dir.dir() / "status").string() + "; ls " + small.string() + " > " +
                          (dir.dir() / "listing").string() + "; cat " + small.string() +
                          "/shot.png > " + (dir.dir() / "kept").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_NE(readFile(dir.dir() / "status"), "0\n");
    EXPECT_NE(readFile(dir.dir() / "errors.txt").find("shot.png: cannot write the screenshot"),
              std::string::npos)
        << readFile(dir.dir() / "errors.txt");
    EXPECT_EQ(readFile(dir.dir() / "kept"), "earlier");
    EXPECT_EQ(readFile(dir.dir() / "listing"), "shot.png\n");
}

// The trace reaches the disk frame by frame, so a run that is killed leaves what it did: once
// the screenshot of frame 130 is there, the menu's arrival at frame 120 is in the trace.
TEST(Outputs, KilledRunLeavesItsTraceUpToTheFrameBefore) {
    GameRun dir;
    fs::path trace = dir.dir() / "trace.jsonl", shot = dir.dir() / "frame130.png";
    pid_t game =
        startGame({"--headless", "--frames", "100000000", "--trace", trace.string(), "--save",
                   (dir.dir() / "p.sqlite").string(), "--screenshot-at", "130:" + shot.string()},
                  dir.dir() / "errors.txt");
    for (int wait = 0; wait < 600 && !fs::exists(shot); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(game, SIGKILL);
    exitStatusOf(game);
    ASSERT_TRUE(fs::exists(shot));
    std::string text = readFile(trace);
    EXPECT_NE(text.find("{\"frame\":120,\"scene\":\"MainScene\"}\n"), std::string::npos) << text;
}

namespace {
// The saved value of `key` after an integrity check of the whole file, opened as the game
// opens it; -1 when absent, nothing when the file fails.
std::optional<int> savedValue(const fs::path& file, const char* key) {
    sqlite3* db = nullptr;
    std::optional<int> value;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW &&
        std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) == "ok") {
        sqlite3_finalize(statement);
        statement = nullptr;
        value = -1;
        std::string sql = std::string("SELECT value FROM entries WHERE key = '") + key + "'";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}
} // namespace

// The game completing level 1 over and over on one save, killed at random moments: after each
// kill the save is intact, and once the trace shows the completed dialog (shown after the
// progress is written) the level and the coins of every such completion are there.
TEST(Outputs, ProgressSurvivesKillsWhileLevelsAreCompleted) {
    GameRun dir;
    fs::path save = dir.dir() / "p.sqlite", trace = dir.dir() / "trace.jsonl";
    std::vector<std::string> args = {
        "--headless", "--mute",
        "--level",    "1",
        "--frames",   "1400", // level 1's replay completes before frame 1300
        "--replay",   NIMBOLARK_SOURCE_DIR "/tests/levels/replays/map1.replay",
        "--trace",    trace.string(),
        "--save",     save.string()};
    auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(exitStatusOf(startGame(args, dir.dir() / "errors.txt")), 0);
    auto whole = std::chrono::steady_clock::now() - started;
    ASSERT_EQ(savedValue(save, "currLevel"), 2);
    int coinsEach = savedValue(save, "totalcoin").value_or(0);
    ASSERT_GT(coinsEach, 0);
    int completions = 1;
    std::mt19937 random(7);
    for (int attempt = 0; attempt < 20; ++attempt) {
        SCOPED_TRACE("kill " + std::to_string(attempt));
        fs::remove(trace); // an early kill must not find the last run's
        pid_t game = startGame(args, dir.dir() / "errors.txt");
        std::this_thread::sleep_for(whole * (random() % 1000) / 1000);
        kill(game, SIGKILL);
        exitStatusOf(game);
        bool completed = readFile(trace).find("DONE SHOW COMPLETED") != std::string::npos;
        completions += completed;
        ASSERT_TRUE(savedValue(save, "currLevel"));
        EXPECT_EQ(savedValue(save, "currLevel"), 2);
        EXPECT_GE(savedValue(save, "totalcoin").value_or(0), completions * coinsEach);
    }
}

// Two games on one save each wrote back what they had read at the start plus their own coins:
// one completion's coins (and in half the runs the higher unlock) were lost every time.
TEST(Outputs, TwoGamesSharingOneSaveKeepEveryCoinAndTheHighestUnlock) {
    GameRun dir;
    auto completing = [&](int level, const fs::path& save) {
        std::string replay =
            NIMBOLARK_SOURCE_DIR "/tests/levels/replays/map" + std::to_string(level) + ".replay";
        return startGame({"--headless", "--mute", "--level", std::to_string(level), "--replay",
                          replay, "--save", save.string()},
                         dir.dir() / ("errors" + std::to_string(level) + ".txt"));
    };
    int coins[3] = {};
    for (int level : {1, 2}) {
        fs::path alone = dir.dir() / ("alone" + std::to_string(level) + ".sqlite");
        ASSERT_EQ(exitStatusOf(completing(level, alone)), 0);
        coins[level] = savedValue(alone, "totalcoin").value_or(0);
        ASSERT_GT(coins[level], 0);
    }
    for (int pair = 0; pair < 10; ++pair) {
        SCOPED_TRACE("pair " + std::to_string(pair));
        fs::path save = dir.dir() / ("shared" + std::to_string(pair) + ".sqlite");
        pid_t first = completing(1, save), second = completing(2, save);
        EXPECT_EQ(exitStatusOf(first), 0);
        EXPECT_EQ(exitStatusOf(second), 0);
        EXPECT_EQ(savedValue(save, "totalcoin"), coins[1] + coins[2]);
        EXPECT_EQ(savedValue(save, "currLevel"), 3);
    }
}
