/*
 * Keeps the fastest run of each level in an SQLite table, with a map in memory for runs that could
 * not be written. Reads compare both places and return the faster run. A write goes to the
 * database first and falls back to the map, so the store still works for the session when the file
 * cannot be opened or written. Opening or closing empties the map.
 */
#include "engine/core/BestRunStore.h"

#include "engine/core/Log.h"

#include <cstdint>
#include <sqlite3.h>

namespace engine {

namespace {
constexpr const char* schema = "CREATE TABLE IF NOT EXISTS best_runs (level INTEGER PRIMARY KEY "
                               "NOT NULL, ticks INTEGER NOT NULL, recording BLOB)";
// A faster run replaces the kept one; so does any run where what is kept is not a time.
constexpr const char* keepSql =
    "INSERT INTO best_runs (level, ticks, recording) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (level) DO UPDATE SET ticks = excluded.ticks, recording = excluded.recording "
    "WHERE typeof(best_runs.ticks) <> 'integer' OR best_runs.ticks <= 0 "
    "OR excluded.ticks < best_runs.ticks";
// How long SQLite waits on a database locked by another connection before it gives up.
constexpr int waitMs = 200;

// A prepared statement finalized when it goes out of scope.
struct Statement {
    // If preparing fails, handle stays null, so callers test it before relying on a step.
    // Finalizing a null handle does nothing.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &handle, nullptr); }
    ~Statement() { sqlite3_finalize(handle); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* handle = nullptr;
};
} // namespace

BestRunStore& BestRunStore::instance() {
    static BestRunStore store;
    return store;
}

bool BestRunStore::open(const std::string& path) {
    close();
    path_ = path;
    // The comma operator sets the timeout before the schema is run, since creating the table may
    // already meet a lock.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
            SQLITE_OK &&
        (sqlite3_busy_timeout(db_, waitMs),
         sqlite3_exec(db_, schema, nullptr, nullptr, nullptr) == SQLITE_OK))
        return true;
    reportFailure("cannot keep best times");
    close();
    return false;
}

void BestRunStore::close() {
    // SQLite can hand back a connection even when opening fails, so open also comes here after a
    // failure, once the error text has been read from it. Closing a null connection does nothing.
    sqlite3_close(db_);
    db_ = nullptr;
    memory_.clear();
}

void BestRunStore::reportFailure(const char* what) const {
    logError("saved data \"%s\": %s (%s); they are kept in memory until the game closes",
             path_.c_str(), what, db_ ? sqlite3_errmsg(db_) : "no database");
}

std::optional<BestRunStore::Run> BestRunStore::inMemory(int level) const {
    auto it = memory_.find(level);
    if (it == memory_.end()) return std::nullopt;
    return it->second;
}

// Starts from the run in memory and returns the stored one only if it is valid and strictly
// faster: with 900 in memory and 850 stored, the stored run is returned. The recording is read
// only on request, so that asking for a time does not load it.
std::optional<BestRunStore::Run> BestRunStore::readRun(int level, bool withRecording) const {
    std::optional<Run> run = inMemory(level);
    if (!db_) return run;
    Statement select(db_, withRecording ? "SELECT ticks, recording FROM best_runs WHERE level = ?1"
                                        : "SELECT ticks FROM best_runs WHERE level = ?1");
    if (!select.handle) return run;
    sqlite3_bind_int(select.handle, 1, level);
    if (sqlite3_step(select.handle) != SQLITE_ROW ||
        sqlite3_column_type(select.handle, 0) != SQLITE_INTEGER)
        return run;
    sqlite3_int64 ticks = sqlite3_column_int64(select.handle, 0);
    // SQLite columns can hold values outside the expected range, so a time that is not positive or
    // does not fit an int is ignored.
    if (ticks <= 0 || ticks > INT32_MAX || (run && run->ticks <= ticks)) return run;
    Run kept{int(ticks), {}};
    if (withRecording && sqlite3_column_type(select.handle, 1) == SQLITE_BLOB) {
        auto bytes = static_cast<const char*>(sqlite3_column_blob(select.handle, 1));
        // Copied now, because SQLite's buffer is valid only until the statement is stepped again
        // or finalized.
        kept.recording.assign(bytes, size_t(sqlite3_column_bytes(select.handle, 1)));
    }
    return kept;
}

std::optional<int> BestRunStore::bestTicks(int level) const {
    std::optional<Run> run = readRun(level, false);
    return run ? std::optional<int>(run->ticks) : std::nullopt;
}

std::optional<BestRunStore::Run> BestRunStore::best(int level) const {
    return readRun(level, true);
}

// A tie does not replace the kept run: against 900, another 900 returns false and 899 is kept.
bool BestRunStore::keepIfFaster(int level, int ticks, const std::string& recording) {
    if (ticks <= 0) return false;
    std::optional<int> kept = bestTicks(level);
    if (kept && *kept <= ticks) return false;
    if (db_) {
        Statement keep(db_, keepSql);
        sqlite3_bind_int(keep.handle, 1, level);
        sqlite3_bind_int(keep.handle, 2, ticks);
        sqlite3_bind_blob(keep.handle, 3, recording.data(), int(recording.size()),
                          SQLITE_TRANSIENT);
        if (keep.handle && sqlite3_step(keep.handle) == SQLITE_DONE) {
            // The new run beat the one in memory as well, so that entry is out of date.
            memory_.erase(level);
            // No row changes if another connection stored an equal or faster run since the check
            // above; the condition in keepSql then leaves it in place.
            return sqlite3_changes(db_) > 0;
        }
        reportFailure("cannot write a best time");
    }
    memory_[level] = Run{ticks, recording};
    return true;
}

// Clears the recording in both places and leaves the time. A level without a row is not an error,
// since the update then simply matches nothing.
void BestRunStore::dropRecording(int level) {
    if (auto it = memory_.find(level); it != memory_.end()) it->second.recording.clear();
    if (!db_) return;
    Statement drop(db_, "UPDATE best_runs SET recording = NULL WHERE level = ?1");
    sqlite3_bind_int(drop.handle, 1, level);
    if (!drop.handle || sqlite3_step(drop.handle) != SQLITE_DONE)
        reportFailure("cannot drop a recording");
}

} // namespace engine
