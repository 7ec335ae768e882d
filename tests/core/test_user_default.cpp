#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {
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
        path = (dir / "saves" / "progress.sqlite").string();
        store.close(); // drops whatever an earlier test left in memory
        setLogToStderr(false);
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        store.close();
        setLogSink({});
        setLogToStderr(true);
        fs::remove_all(dir);
    }
    // Makes the database file hold `content` before the store opens it.
    void writeFile(const std::string& content) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    void writeDatabase(const char* sql) {
        fs::create_directories(fs::path(path).parent_path());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    // A database whose header is sound but whose index pages were overwritten.
    void writeDamagedDatabase() {
        writeDatabase(
            "CREATE TABLE t (v TEXT); CREATE INDEX ti ON t (v);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500)"
            " INSERT INTO t SELECT printf('%0200d', i) FROM n;");
        std::string bytes = readFile(path);
        ASSERT_GT(bytes.size(), 8192u);
        std::fill(bytes.begin() + 4096 * 1 + 100, bytes.end() - 4096, '\x5a');
        std::ofstream(path, std::ios::binary) << bytes;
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
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getIntegerForKey("currLevel", 1), 1);
    EXPECT_TRUE(store.getBoolForKey("isSound", true));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(Store, ValuesSurviveCloseAndReopenAndAbsentKeysGiveTheDefault) {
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
    n = 0;
    for (const std::string& key : odd)
        EXPECT_EQ(store.getIntegerForKey(key, -1), ++n * 1000) << key;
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
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM entries WHERE key = 'currLevel'", -1,
                                 &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), 9);
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

TEST_F(Store, UnusableFileIsSetAsideWithItsBytesAndAFreshStoreStarts) {
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"garbage", [this] { writeFile("this is not a database\n\x01\x02\x03"); }},
        {"bad schema", [this] { writeDatabase("CREATE TABLE entries (a, b)"); }},
        {"damaged page", [this] { writeDamagedDatabase(); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        fs::remove_all(dir);
        logLines.clear();
        make();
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
    EXPECT_TRUE(store.open(path));
    EXPECT_EQ(readFile(path + ".corrupt-2"), "more garbage, more garbage");
    EXPECT_TRUE(fs::exists(path + ".corrupt-1"));
}

TEST_F(Store, KeepsWorkingInMemoryWhenNoDatabaseCanBeMade) {
    fs::create_directories(path); // a folder where the file should be
    EXPECT_FALSE(store.open(path));
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("in memory"), std::string::npos) << logLines[0];
    EXPECT_TRUE(fs::is_directory(path)); // not set aside: it is no damaged file
    store.setIntegerForKey("currLevel", 6);
    EXPECT_EQ(store.getIntegerForKey("currLevel", 1), 6);
}
