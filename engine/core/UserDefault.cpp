#include "engine/core/UserDefault.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <sqlite3.h>

namespace engine {

namespace fs = std::filesystem;

namespace {
constexpr const char* schema =
    "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";
// How long a lock held by another process may hold us up: at start-up, and later in the game
// loop, where each of a write's two lock steps may wait this long (together under a frame).
constexpr int openWaitMs = 500;
constexpr int writeWaitMs = 5;

// Only a file SQLite read and found malformed is damage; everything else (no permission, a
// lock, a full disk, an I/O error) is a condition of the file's surroundings.
bool isDamage(int code) {
    int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Runs `sql`; a result row other than "ok" (an integrity-check finding) is damage.
bool runChecked(sqlite3* db, const char* sql, std::string& error, bool& damaged) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    bool ok = rc == SQLITE_OK;
    while (ok && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        if (!text || std::string(text) != "ok") { // the integrity check lists what it found
            error = std::string("integrity check: ") + (text ? text : "no result");
            std::replace(error.begin(), error.end(), '\n', ' ');
            damaged = true;
            ok = false;
        }
    }
    if (ok && rc != SQLITE_DONE) ok = false;
    if (!ok && error.empty()) {
        error = sqlite3_errmsg(db);
        damaged = isDamage(sqlite3_errcode(db));
    }
    sqlite3_finalize(statement);
    return ok;
}

bool hasEntriesTable(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'entries'",
                       -1, &statement, nullptr);
    bool found = statement && sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
    return found;
}

bool execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}
} // namespace

UserDefault& UserDefault::instance() {
    static UserDefault store;
    return store;
}

bool UserDefault::open(const std::string& path) {
    close();
    path_ = path;
    std::error_code ec;
    if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), ec);
    std::string error;
    Outcome outcome = fs::exists(path, ec) && !fs::is_regular_file(path, ec)
                          ? (error = "not a regular file", Outcome::Unavailable)
                          : openDatabase(error);
    if (outcome == Outcome::Damaged) {
        log("ERROR: saved data \"%s\": %s; setting it aside", path.c_str(), error.c_str());
        notice_ = "Saved progress was damaged: it was set aside and a new save begun.";
        setAside();
        error.clear();
        values_.clear();
        outcome = openDatabase(error);
    }
    if (outcome == Outcome::Opened && sqlite3_db_readonly(db_, "main") == 1) {
        log("ERROR: saved data \"%s\" is read-only; progress is kept in memory until the game "
            "closes",
            path.c_str());
        notice_ = "Progress cannot be saved: the save file is read-only.";
        closeDatabase();
        return false;
    }
    if (outcome == Outcome::Opened) return true;
    log("ERROR: saved data \"%s\": cannot open it (%s); progress is kept in memory until the game "
        "closes",
        path.c_str(), error.c_str());
    notice_ = "Progress cannot be saved: the save file cannot be opened.";
    return false;
}

UserDefault::Outcome UserDefault::openDatabase(std::string& error) {
    int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Outcome outcome = Outcome::Unavailable;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db_, openWaitMs);
        outcome = prepareDatabase(error);
    } else {
        error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        if (isDamage(rc)) outcome = Outcome::Damaged;
    }
    if (outcome == Outcome::Opened) {
        sqlite3_busy_timeout(db_, writeWaitMs);
    } else {
        closeDatabase();
    }
    return outcome;
}

UserDefault::Outcome UserDefault::prepareDatabase(std::string& error) {
    bool damaged = false;
    bool readOnly = sqlite3_db_readonly(db_, "main") == 1;
    bool ok = runChecked(db_, "PRAGMA integrity_check(1)", error, damaged);
    if (ok && !readOnly)
        ok = runChecked(db_, "PRAGMA synchronous = FULL", error, damaged) &&
             runChecked(db_, schema, error, damaged);
    if (ok && (!readOnly || hasEntriesTable(db_))) ok = loadValues(error, damaged);
    if (ok && !readOnly) {
        ok = sqlite3_prepare_v2(db_,
                                "INSERT INTO entries (key, value) VALUES (?1, ?2) "
                                "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                                -1, &upsert_, nullptr) == SQLITE_OK;
        if (!ok) error = sqlite3_errmsg(db_);
    }
    if (ok) return Outcome::Opened;
    return damaged ? Outcome::Damaged : Outcome::Unavailable;
}

bool UserDefault::loadValues(std::string& error, bool& damaged) {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM entries", -1, &select, nullptr) !=
        SQLITE_OK) {
        error = std::string("unexpected tables (") + sqlite3_errmsg(db_) + ")";
        damaged = true; // the table is there but is not ours
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        std::string key(text ? text : "", text ? size_t(sqlite3_column_bytes(select, 0)) : 0);
        sqlite3_int64 value = sqlite3_column_int64(select, 1);
        if (sqlite3_column_type(select, 1) == SQLITE_INTEGER && value >= INT_MIN &&
            value <= INT_MAX)
            values_[key] = int(value);
        else
            log("ERROR: saved data \"%s\": \"%s\" holds no integer in range; it reads as its "
                "default",
                path_.c_str(), key.c_str());
    }
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db_);
        damaged = isDamage(rc);
    }
    sqlite3_finalize(select);
    return rc == SQLITE_DONE;
}

void UserDefault::closeDatabase() {
    sqlite3_finalize(upsert_);
    sqlite3_close(db_);
    upsert_ = nullptr;
    db_ = nullptr;
}

void UserDefault::close() {
    closeDatabase();
    values_.clear();
    unsaved_.clear();
    notice_.clear();
    writeFailureLogged_ = false;
}

void UserDefault::setAside() {
    std::error_code ec;
    for (int n = 1;; ++n) {
        std::string aside = path_ + ".corrupt-" + std::to_string(n);
        if (fs::exists(aside, ec)) continue;
        fs::rename(path_, aside, ec);
        if (ec)
            log("ERROR: saved data \"%s\": cannot rename it to \"%s\" (%s)", path_.c_str(),
                aside.c_str(), ec.message().c_str());
        return;
    }
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    values_[key] = value;
    if (!db_) return;
    unsaved_.insert(key);
    if (!writeUnsaved()) reportWriteFailure();
}

bool UserDefault::writeUnsaved() {
    bool ok = execute(db_, "BEGIN IMMEDIATE");
    for (auto it = unsaved_.begin(); ok && it != unsaved_.end(); ++it) {
        sqlite3_bind_text(upsert_, 1, it->data(), int(it->size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(upsert_, 2, values_[*it]);
        ok = sqlite3_step(upsert_) == SQLITE_DONE;
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
    }
    ok = ok && execute(db_, "COMMIT");
    if (!ok) {
        std::string reason = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) execute(db_, "ROLLBACK");
        lastWriteError_ = reason;
        return false;
    }
    unsaved_.clear();
    return true;
}

void UserDefault::reportWriteFailure() {
    notice_ = "Progress cannot be saved just now: it is kept until the game closes.";
    if (writeFailureLogged_) return;
    writeFailureLogged_ = true;
    log("ERROR: saved data \"%s\": cannot write (%s); progress is kept in memory until the game "
        "closes",
        path_.c_str(), lastWriteError_.c_str());
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    return getIntegerForKey(key, defaultValue ? 1 : 0) != 0;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    setIntegerForKey(key, value ? 1 : 0);
}

} // namespace engine
