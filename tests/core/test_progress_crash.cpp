// Progress survives the process being killed at any moment: after each SIGKILL the database
// opens, passes its integrity check and holds every value whose setter had returned.
#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
const char* const keys[] = {"currLevel", "starLevel7", "totalcoin", "isSound", "helpShown"};

// Sets every key to 1, 2, 3... for ever, reporting "ROUND KEY" on `report` once each setter has
// returned.
[[noreturn]] void writeProgressForEver(const std::string& path, int report) {
    engine::setLogToStderr(false);
    auto& store = engine::UserDefault::instance();
    store.open(path);
    int start = store.getIntegerForKey("round", 0);
    for (int round = start + 1;; ++round) {
        for (int k = 0; k < 5; ++k) {
            store.setIntegerForKey(keys[k], round);
            std::string line = std::to_string(round) + " " + std::to_string(k) + "\n";
            if (write(report, line.data(), line.size()) < 0) _exit(1);
        }
        store.setIntegerForKey("round", round);
    }
}

// The values on disk, after an integrity check (opened as the game does, so that a journal the
// kill left behind is rolled back); nothing when the file fails it.
std::optional<std::map<std::string, int>> readBack(const std::string& path, std::string& why) {
    sqlite3* db = nullptr;
    std::map<std::string, int> values;
    bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    sqlite3_stmt* check = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
         sqlite3_step(check) == SQLITE_ROW &&
         std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    sqlite3_stmt* select = nullptr;
    // Killed before the table was made, the file has none yet: no values.
    bool hasTable = ok && sqlite3_exec(db, "SELECT 1 FROM entries LIMIT 0", nullptr, nullptr,
                                       nullptr) == SQLITE_OK;
    ok = ok && (!hasTable || sqlite3_prepare_v2(db, "SELECT key, value FROM entries", -1, &select,
                                                nullptr) == SQLITE_OK);
    while (ok && select && sqlite3_step(select) == SQLITE_ROW)
        values[reinterpret_cast<const char*>(sqlite3_column_text(select, 0))] =
            sqlite3_column_int(select, 1);
    if (!ok) why = db ? sqlite3_errmsg(db) : "cannot open";
    sqlite3_finalize(select);
    sqlite3_close(db);
    return ok ? std::optional(values) : std::nullopt;
}
} // namespace

TEST(ProgressCrash, EveryReturnedSetterSurvivesAKillAtAnyMoment) {
    fs::path dir = fs::temp_directory_path() / ("nimbolark-crash-" + std::to_string(getpid()));
    fs::remove_all(dir);
    std::string path = (dir / "progress.sqlite").string();
    std::mt19937 random(20261224);
    std::map<int, int> returned; // key index -> the last round reported
    for (int attempt = 0; attempt < 40; ++attempt) {
        SCOPED_TRACE("kill " + std::to_string(attempt));
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            writeProgressForEver(path, pipeEnds[1]);
        }
        close(pipeEnds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
        ::kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        std::string reports;
        char buffer[4096];
        for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
            reports.append(buffer, size_t(n));
        close(pipeEnds[0]);
        for (size_t at = 0, end; (end = reports.find('\n', at)) != std::string::npos;
             at = end + 1) {
            int round = 0, key = 0;
            if (std::sscanf(reports.c_str() + at, "%d %d", &round, &key) == 2)
                returned[key] = round;
        }
        if (!fs::exists(path)) continue; // killed before the file was made
        std::string why;
        auto values = readBack(path, why);
        ASSERT_TRUE(values) << why;
        for (auto [key, round] : returned)
            EXPECT_GE((*values)[keys[key]], round) << keys[key];
    }
    EXPECT_FALSE(returned.empty());
    fs::remove_all(dir);
}
