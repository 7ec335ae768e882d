/*
 * Runs the store against a real SQLite file and checks which completion it keeps for a level,
 * together with that run's recording. The fixture opens a fresh file for each test and removes it
 * afterwards. Tests open the path again to see what reached the file, and use a second connection
 * to plant rows or a trigger that the store would not write itself. The last two cover a closed
 * store and a file that refuses inserts, where the best run has to live on in memory.
 */
#include "engine/core/BestRunStore.h"
#include "engine/core/UserDefault.h"
#include "support/LogCapture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {
class BestRuns : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep tests running side by side from sharing a file. One
        // left by an earlier process with the same id is removed before opening.
        path = (fs::temp_directory_path() /
                ("nimbolark-best-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite"))
                   .string();
        fs::remove(path);
        ASSERT_TRUE(runs.open(path));
    }
    void TearDown() override {
        runs.close();
        fs::remove(path);
    }
    // Opens its own connection beside the store's. A failed ASSERT here leaves only this helper,
    // not the test that called it.
    void sql(const std::string& statement) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << statement << ": " << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    std::string path;
    BestRunStore runs;
    LogCapture logs;
};
} // namespace

TEST_F(BestRuns, OnlyAFasterRunIsKeptAndItsRecordingWithIt) {
    struct Completion {
        int ticks;
        const char* recording;
        bool kept;
    };
    // The tie at 900 is refused: a run must be strictly faster to replace the kept one, and a
    // refused run must not swap the recording either.
    const Completion completions[] = {
        {900, "first", true}, {950, "slower", false}, {900, "tie", false}, {850, "faster", true}};
    std::string keptRecording;
    int keptTicks = 0;
    for (const Completion& c : completions) {
        EXPECT_EQ(runs.keepIfFaster(3, c.ticks, c.recording), c.kept) << c.ticks;
        if (c.kept) keptTicks = c.ticks, keptRecording = c.recording;
        ASSERT_TRUE(runs.open(path)); // each completion is on the file at once
        auto best = runs.best(3);
        ASSERT_TRUE(best);
        EXPECT_EQ(best->ticks, keptTicks);
        EXPECT_EQ(best->recording, keptRecording);
    }
    EXPECT_FALSE(runs.bestTicks(4)); // each level has its own
}

TEST_F(BestRuns, LeavesTheProgressEntriesAsTheyWere) {
    UserDefault progress;
    ASSERT_TRUE(progress.open(path));
    progress.setIntegerForKey("currLevel", 5);
    // The explicit length of 6 keeps the leading zero byte, which would otherwise end the string
    // at once. Recordings are raw bytes, and zero and 0xff must survive the round trip.
    runs.keepIfFaster(1, 700, std::string("\0path\xff", 6));
    progress.close();
    ASSERT_TRUE(progress.open(path));
    EXPECT_EQ(progress.getIntegerForKey("currLevel"), 5);
    EXPECT_TRUE(progress.notice().empty()); // not taken for damage
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
        EXPECT_EQ(entry.path().string().find(path + ".corrupt"), std::string::npos);
    EXPECT_EQ(runs.best(1)->recording, std::string("\0path\xff", 6));
}

TEST_F(BestRuns, AMalformedTimeIsAbsentAndTheNextCompletionReplacesIt) {
    // Text, a negative, zero, a fraction and a blob are all no time at all. Read as a real time,
    // -5 would beat every later completion and could never be replaced.
    for (const char* ticks : {"'fast'", "-5", "0", "1.5", "x'00'"}) {
        sql(std::string("INSERT OR REPLACE INTO best_runs VALUES (2, ") + ticks + ", x'01')");
        EXPECT_FALSE(runs.bestTicks(2)) << ticks;
        EXPECT_TRUE(runs.keepIfFaster(2, 5000, "new")) << ticks;
        EXPECT_EQ(runs.bestTicks(2), 5000);
    }
    sql("UPDATE best_runs SET recording = 'text, not bytes' WHERE level = 2");
    EXPECT_EQ(runs.best(2)->recording, "");
}

TEST_F(BestRuns, ADroppedRecordingLeavesTheTime) {
    runs.keepIfFaster(7, 1234, "path");
    runs.dropRecording(7);
    // Opening again shows that the drop reached the file and left the time in its row.
    ASSERT_TRUE(runs.open(path));
    EXPECT_EQ(runs.best(7)->ticks, 1234);
    EXPECT_EQ(runs.best(7)->recording, "");
}

TEST_F(BestRuns, WithoutAFileTheyLastTheProcess) {
    runs.close();
    EXPECT_TRUE(runs.keepIfFaster(1, 600, "path"));
    EXPECT_FALSE(runs.keepIfFaster(1, 650, "slower"));
    EXPECT_EQ(runs.best(1)->recording, "path");
}

TEST_F(BestRuns, AFileThatRefusesWritesKeepsTheRunInMemory) {
    // The trigger is stored in the file's schema, so it also aborts inserts made through the
    // store's own connection.
    sql("CREATE TRIGGER refuse BEFORE INSERT ON best_runs BEGIN SELECT RAISE(ABORT, 'no'); END");
    EXPECT_TRUE(runs.keepIfFaster(1, 600, "path"));
    EXPECT_EQ(runs.best(1)->ticks, 600);
    // Stops the test here when nothing was logged, since back() on an empty list is undefined.
    ASSERT_FALSE(logs.lines.empty());
    EXPECT_NE(logs.lines.back().find("cannot write a best time"), std::string::npos);
}
