/*
 * These tests check a store of integers and booleans that is kept in an SQLite file and falls back
 * to memory when the file can't be used. Most go through the process-wide instance, which the
 * fixture closes before and after a test, with a folder named after the test and a log sink that
 * gathers the messages. To see what really reached the disk, tests close and reopen the store or
 * look through a second SQLite connection. Damaged files, refused permissions, locks held by
 * others and two stores on one file are each set up by hand before the store has to cope with
 * them.
 */
#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {
// Reads in binary so that bytes compare exactly, NULs included; a file that can't be opened reads
// as an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class Store : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("nimbolark-store-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        // The "saves" folder is not created here, so a test that opens the store straight away
        // also checks that open() makes the folder.
        path = (dir / "saves" / "progress.sqlite").string();
        store.close(); // drops whatever an earlier test left in memory
        setLogToStderr(false);
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        // Closing comes first: it can still write and log, so it needs the sink in place and the
        // folder on disk.
        store.close();
        // The sink captures `this`, so it must not outlive the fixture object.
        setLogSink({});
        setLogToStderr(true);
        fs::remove_all(dir);
    }
    // Makes the database file hold `content` before the store opens it.
    void writeFile(const std::string& content) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    // Runs SQL over a connection of its own, creating the file if needed; it also serves to change
    // a file that stores already have open. A failed ASSERT returns from this helper only, not
    // from the test that called it.
    void writeDatabase(const char* sql) {
        fs::create_directories(fs::path(path).parent_path());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    // A database whose header is sound but whose index pages were overwritten.
    void writeDamagedDatabase() {
        // 500 rows of 200 digits come to about 100 kB of text, held again in the index, so the
        // file spans many pages.
        writeDatabase(
            "CREATE TABLE t (v TEXT); CREATE INDEX ti ON t (v);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500)"
            " INSERT INTO t SELECT printf('%0200d', i) FROM n;");
        std::string bytes = readFile(path);
        ASSERT_GT(bytes.size(), 8192u);
        // The first 4096 bytes stay whole along with the last 4096, and what lies between is
        // overwritten from 100 bytes in. SQLite's file header is at the very start, so the file
        // still looks like a database and the damage shows only when later pages are read.
        std::fill(bytes.begin() + 4096 * 1 + 100, bytes.end() - 4096, '\x5a');
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // Runs `body` in a child process as a user who does not own the test's files (as nobody
    // when the suite runs as root); the child's failures come back as text.
    std::string asAnotherUser(const std::function<std::string()>& body) {
        // With both folders open to everyone, the save's own mode is the only obstacle. The other
        // user could even rename the file, so a save left in place was left by choice.
        fs::permissions(dir, fs::perms::all);
        fs::permissions(dir / "saves", fs::perms::all);
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) return "no pipe";
        // The child works on a copy of the store and of the log lines, and its changes vanish with
        // it, so findings have to travel back through the pipe.
        pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            std::string failures = "cannot change user";
            // The group is changed first, because once the user id is given up the process may no
            // longer change its group. When the suite doesn't run as root, the body runs as the
            // current user.
            if (geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0)) failures = body();
            ssize_t written = write(pipeEnds[1], failures.data(), failures.size());
            // _exit ends the child without running static destructors or the rest of the test
            // program.
            _exit(written == ssize_t(failures.size()) ? 0 : 1);
        }
        // The parent must drop its copy of the write end, or the read loop would never see the end
        // of the data.
        close(pipeEnds[1]);
        std::string failures;
        // The pipe is drained before waiting for the child; the other way round, a child with more
        // text than the pipe holds would block forever.
        char buffer[512];
        for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
            failures.append(buffer, size_t(n));
        close(pipeEnds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        // Text received before a crash is kept, with the crash noted after it, so it can't pass
        // for an empty, successful result.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? failures : failures + " (crashed)";
    }
    bool logged(const std::string& text) const {
        for (const std::string& line : logLines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    UserDefault& store = UserDefault::instance();
    fs::path dir;
    std::string path;
    std::vector<std::string> logLines;
};
} // namespace

TEST_F(Store, BeforeOpenValuesStayInMemoryAndOpenStartsFromTheFile) {
    EXPECT_EQ(store.getIntegerForKey("currLevel", 1), 1);
    store.setIntegerForKey("currLevel", 4);
    store.setBoolForKey("isSound", false);
    EXPECT_EQ(store.getIntegerForKey("currLevel", 1), 4);
    EXPECT_FALSE(store.getBoolForKey("isSound", true));
    // Opening replaces what was in memory instead of merging it: the 4 set above is dropped and
    // the default of 1 comes back. Making a new file is normal and logs nothing.
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getIntegerForKey("currLevel", 1), 1);
    EXPECT_TRUE(store.getBoolForKey("isSound", true));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(Store, ValuesSurviveCloseAndReopenAndAbsentKeysGiveTheDefault) {
    // Keys with quotes, SQL text, no characters, non-ASCII letters and an embedded NUL must come
    // back unchanged. The last one needs its length of 8 spelled out, as a plain literal would end
    // at the NUL.
    const std::string odd[] = {
        "starLevel12", "it's \"quoted\"",          "semi; DROP TABLE entries; --", "",
        "ключ ✓",      std::string("nul\0byte", 8)};
    ASSERT_TRUE(store.open(path));
    int n = 0;
    for (const std::string& key : odd)
        store.setIntegerForKey(key, ++n * 1000);
    store.setIntegerForKey("totalcoin", 5);
    store.setIntegerForKey("totalcoin", -2147483647 - 1); // overwrite, extreme value
    store.setBoolForKey("isSound", false);
    store.close();
    EXPECT_EQ(store.getIntegerForKey("totalcoin", 7), 7); // closed: back in memory, empty

    ASSERT_TRUE(store.open(path));
    // The count restarts so that the same key meets the same number again, 1000 for the first up
    // to 6000 for the last.
    n = 0;
    for (const std::string& key : odd)
        EXPECT_EQ(store.getIntegerForKey(key, -1), ++n * 1000) << key;
    // A key cut at its NUL would be stored as "nul" and found here, so the default shows that the
    // full length was used.
    EXPECT_EQ(store.getIntegerForKey("nul", -1), -1);
    EXPECT_EQ(store.getIntegerForKey("totalcoin", 0), -2147483647 - 1);
    EXPECT_FALSE(store.getBoolForKey("isSound", true));
    EXPECT_EQ(store.getIntegerForKey("starLevel3", 0), 0);
    EXPECT_TRUE(store.getBoolForKey("absent", true));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(Store, SetterIsDurableBeforeClose) {
    ASSERT_TRUE(store.open(path));
    store.setIntegerForKey("currLevel", 9);
    // Another connection sees it while the store is still open.
    sqlite3* db = nullptr;
    // A separate connection sees only committed data, so finding the 9 proves that the setter
    // commits before it returns. The query also ties this test to the table name `entries` and its
    // columns.
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM entries WHERE key = 'currLevel'", -1,
                                 &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), 9);
    // sqlite3_close refuses to close a connection that still has an unfinalized statement.
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

TEST_F(Store, UnusableFileIsSetAsideWithItsBytesAndAFreshStoreStarts) {
    // The three files fail at different depths: one is no database, one is a sound database with
    // the wrong columns, and one has the right header over ruined pages.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"garbage", [this] { writeFile("this is not a database\n\x01\x02\x03"); }},
        {"bad schema", [this] { writeDatabase("CREATE TABLE entries (a, b)"); }},
        {"damaged page", [this] { writeDamagedDatabase(); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        // Removing the folder also removes the earlier set-aside copy, so the numbering starts at
        // 1 again for this case.
        fs::remove_all(dir);
        logLines.clear();
        make();
        // The bytes are read before open(), which moves the file away and starts a new one under
        // the same name.
        std::string original = readFile(path);
        EXPECT_TRUE(store.open(path));
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find(path), std::string::npos) << logLines[0];
        EXPECT_EQ(readFile(path + ".corrupt-1"), original);
        EXPECT_EQ(store.getIntegerForKey("currLevel", 1), 1);
        store.setIntegerForKey("currLevel", 3);
        EXPECT_EQ(store.getIntegerForKey("currLevel", 1), 3);
        store.close();
    }
    // A second bad file goes beside the first rather than over it.
    writeFile("more garbage, more garbage");
    // The folder of the last case is still there with its ".corrupt-1", so this copy has to take
    // the next free number.
    EXPECT_TRUE(store.open(path));
    EXPECT_EQ(readFile(path + ".corrupt-2"), "more garbage, more garbage");
    EXPECT_TRUE(fs::exists(path + ".corrupt-1"));
}

TEST_F(Store, KeepsWorkingInMemoryWhenNoDatabaseCanBeMade) {
    fs::create_directories(path); // a folder where the file should be
    // False means that nothing will be saved, not that the store is unusable: reads and writes go
    // on in memory.
    EXPECT_FALSE(store.open(path));
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("in memory"), std::string::npos) << logLines[0];
    EXPECT_TRUE(fs::is_directory(path)); // not set aside: it is no damaged file
    store.setIntegerForKey("currLevel", 6);
    EXPECT_EQ(store.getIntegerForKey("currLevel", 1), 6);
}

// A save the player may not write, or not even read, is reported and left as it is; the run
// keeps its values (those it could read, and every later one) in memory.
TEST_F(Store, UnreadableOrReadOnlySaveIsLeftAloneAndValuesStayInMemory) {
    // The expected level tells the two cases apart: an unreadable file gives the default of 1,
    // while a readable one gives the 7 stored in it.
    const struct {
        const char* name;
        fs::perms mode;
        int savedLevel; // as read back: the file's 7 when it can be read
    } cases[] = {
        {"unreadable", fs::perms::none, 1},
        {"read-only", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        writeDatabase("CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT "
                      "NULL); INSERT INTO entries VALUES ('currLevel', 7)");
        std::string original = readFile(path);
        fs::permissions(path, c.mode);
        // The checks return text instead of using EXPECT, because results recorded by the test
        // framework in the child would never reach the parent.
        std::string failures = asAnotherUser([&] {
            std::string found;
            if (store.open(path)) found += "opened for writing; ";
            if (store.notice().empty()) found += "no notice; ";
            if (!logged(path)) found += "no log naming the file; ";
            if (store.getIntegerForKey("currLevel", 1) != c.savedLevel) found += "wrong level; ";
            // The later value has to win over the 7 read from the file, although it can't be
            // written there.
            store.setIntegerForKey("currLevel", 12);
            store.setBoolForKey("isSound", false);
            if (store.getIntegerForKey("currLevel", 1) != 12 ||
                store.getBoolForKey("isSound", true))
                found += "values not kept in memory; ";
            return found;
        });
        if (failures == "cannot change user") GTEST_SKIP() << "no other user to run as";
        EXPECT_EQ(failures, "");
        EXPECT_EQ(readFile(path), original);
        EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
    }
}

TEST_F(Store, StoredValueThatIsNoIntegerInRangeReadsAsTheDefault) {
    // 4294967305 is 2^32 + 9 and would read as 9 if cut to 32 bits, and -2147483649 is one below
    // the lowest int. The column's INTEGER type turns 3.0 into 3 on insertion but keeps 2.5 as a
    // real and 'abc' as text, so only 'whole' passes as an integer.
    writeDatabase("CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                  "INSERT INTO entries VALUES ('text', 'abc'), ('wraps', 4294967305),"
                  "('below', -2147483649), ('fraction', 2.5), ('blob', x'0102'),"
                  "('lowest', -2147483648), ('highest', 2147483647), ('whole', 3.0)");
    ASSERT_TRUE(store.open(path));
    for (const char* key : {"text", "wraps", "below", "fraction", "blob"}) {
        EXPECT_EQ(store.getIntegerForKey(key, 42), 42) << key;
        EXPECT_TRUE(logged(std::string("\"") + key + "\"")) << key;
    }
    EXPECT_EQ(store.getIntegerForKey("lowest", 0), -2147483647 - 1);
    EXPECT_EQ(store.getIntegerForKey("highest", 0), 2147483647);
    EXPECT_EQ(store.getIntegerForKey("whole", 0), 3);
}

// Another process holding the file locked neither stalls the game loop nor loses a value:
// writes fail quickly, logged once, and land with the first write after the lock goes.
TEST_F(Store, LockedSaveKeepsValuesAndWritesThemWhenFreed) {
    ASSERT_TRUE(store.open(path));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // The exclusive transaction keeps other connections from writing until it ends, standing in
    // for a second process that holds the file.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto start = std::chrono::steady_clock::now();
    for (int level = 2; level <= 6; ++level)
        store.setIntegerForKey("currLevel", level);
    store.setBoolForKey("isSound", false);
    auto waited = std::chrono::steady_clock::now() - start;
    // The limit covers six writes together, so a refused write may wait only a few hundredths of a
    // second.
    EXPECT_LT(waited, std::chrono::milliseconds(250)); // 2 s a write before
    EXPECT_EQ(store.getIntegerForKey("currLevel", 1), 6);
    EXPECT_FALSE(store.getBoolForKey("isSound", true));
    // Six writes were refused, yet the trouble is logged once and not again for the later ones.
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_FALSE(store.notice().empty());

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // This write finds the lock gone and must take the held-back level and sound setting with it.
    // The reopening below reads them from the file, not from memory.
    store.setIntegerForKey("totalcoin", 5);
    store.close();
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getIntegerForKey("currLevel", 1), 6);
    EXPECT_FALSE(store.getBoolForKey("isSound", true));
    EXPECT_EQ(store.getIntegerForKey("totalcoin", 0), 5);
}

TEST_F(Store, ChangesALockRefusedAreWrittenWhenItClearsBeforeTheClose) {
    ASSERT_TRUE(store.open(path));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.setIntegerForKey("currLevel", 4);
    // The lock goes 300 ms after the thread starts, longer than a setter waits, so the value is
    // saved only if close() is more patient than a setter.
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    store.close(); // waits for the lock
    // The thread must be done before `other` is used again below, and a std::thread destroyed
    // without a join ends the program.
    release.join();
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getIntegerForKey("currLevel", 1), 4);

    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.setIntegerForKey("currLevel", 5);
    store.setIntegerForKey("totalcoin", 7);
    auto start = std::chrono::steady_clock::now();
    store.close(); // the lock holds: what is lost is said
    // The patience of close() has a limit too: a lock that never clears may delay leaving the
    // game, but not hang it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    // The last line lists the lost changes with their values, so the player's progress can be
    // traced from the log.
    EXPECT_NE(logLines.back().find("not saved: currLevel set to 5, totalcoin set to 7"),
              std::string::npos)
        << logLines.back();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

TEST_F(Store, SumsAndRaisesAreMadeInTheFileOverWhatAnotherStoreWrote) {
    // Two instances of their own, apart from the shared one, act like two running games with the
    // same save.
    UserDefault first, second;
    ASSERT_TRUE(first.open(path));
    ASSERT_TRUE(second.open(path));
    first.addToIntegerForKey("totalcoin", 49, 0, INT_MAX);
    second.addToIntegerForKey("totalcoin", 49, 0, INT_MAX);
    second.raiseIntegerForKey("currLevel", 3, 1, 31);
    first.raiseIntegerForKey("currLevel", 2, 1, 31);
    // 49 + 49 = 98 comes out only if the second sum started from the value in the file; a sum over
    // a remembered 0 would have left 49. The raise to 2 likewise must not lower the 3 that the
    // other store wrote.
    EXPECT_EQ(first.getIntegerForKey("totalcoin"), 98);
    EXPECT_EQ(first.getIntegerForKey("currLevel"), 3);
    // What is stored outside the range counts as its low end for a sum, as nothing for a raise.
    writeDatabase("UPDATE entries SET value = 'abc' WHERE key = 'currLevel';"
                  "INSERT INTO entries VALUES ('stars', 9), ('max', 2147483600)");
    // The text 'abc' counts as nothing stored, so raising to 2 stores 2.
    first.raiseIntegerForKey("currLevel", 2, 1, 31);
    // 9 lies outside 0 to 3 and counts as 0, so the sum is 1, neither 10 nor the upper limit of 3.
    first.addToIntegerForKey("stars", 1, 0, 3);
    // 2147483600 + 100 is 53 above INT_MAX, so the result has to stop at the limit instead of
    // wrapping to a negative number.
    first.addToIntegerForKey("max", 100, 0, INT_MAX);
    EXPECT_EQ(second.getIntegerForKey("currLevel"), 2);
    EXPECT_EQ(second.getIntegerForKey("stars"), 1);
    EXPECT_EQ(second.getIntegerForKey("max"), INT_MAX);
}

TEST_F(Store, TheSaveFilesOwnTriggersAndViewsDoNotRun) {
    writeDatabase("CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                  "CREATE TABLE grown (n INTEGER);"
                  "CREATE TRIGGER grow AFTER UPDATE ON entries BEGIN "
                  "INSERT INTO grown SELECT value FROM entries; END;"
                  "CREATE TRIGGER growMore AFTER INSERT ON entries BEGIN "
                  "INSERT INTO grown VALUES (1); END;");
    ASSERT_TRUE(store.open(path));
    // The first call adds the key and the second changes it, so both inserting and updating are
    // tried against the triggers.
    store.setIntegerForKey("currLevel", 2);
    store.setIntegerForKey("currLevel", 3);
    store.close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM grown", -1, &count, nullptr);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    // A row in `grown` could only have come from one of the triggers, so zero rows shows that
    // neither ran.
    EXPECT_EQ(sqlite3_column_int(count, 0), 0);
    sqlite3_finalize(count);
    sqlite3_close(db);
}
