#include "engine/core/UserDefault.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <filesystem>
#include <sqlite3.h>

namespace engine {

namespace fs = std::filesystem;

namespace {
constexpr const char* schema =
    "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";

// Runs `sql`; a result row other than "ok" (an integrity-check finding) is a failure.
bool runChecked(sqlite3* db, const char* sql, std::string& error) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    bool ok = rc == SQLITE_OK;
    while (ok && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        if (!text || std::string(text) != "ok") { // the integrity check lists what it found
            error = std::string("integrity check: ") + (text ? text : "no result");
            std::replace(error.begin(), error.end(), '\n', ' ');
            ok = false;
        }
    }
    if (ok && rc != SQLITE_DONE) ok = false;
    if (!ok && error.empty()) error = sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    return ok;
}

// Whether an open failed on the file itself rather than on a passing condition (a lock, a full
// disk, no memory).
bool isDamage(int code) {
    int primary = code & 0xFF;
    return primary != SQLITE_BUSY && primary != SQLITE_LOCKED && primary != SQLITE_NOMEM &&
           primary != SQLITE_FULL && primary != SQLITE_IOERR && primary != SQLITE_INTERRUPT;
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
    int code = openDatabase(error);
    if (code == SQLITE_OK) return true;
    if (isDamage(code) && fs::is_regular_file(path, ec)) {
        log("ERROR: saved data \"%s\": %s; setting it aside", path.c_str(), error.c_str());
        setAside();
        error.clear();
        if (openDatabase(error) == SQLITE_OK) return true;
    }
    log("ERROR: saved data \"%s\": cannot open a database (%s); keeping values in memory "
        "for this session",
        path.c_str(), error.c_str());
    return false;
}

int UserDefault::openDatabase(std::string& error) {
    int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) sqlite3_busy_timeout(db_, 2000);
    bool ok = rc == SQLITE_OK && runChecked(db_, "PRAGMA integrity_check(1)", error) &&
              runChecked(db_, "PRAGMA synchronous = FULL", error) &&
              runChecked(db_, schema, error) && prepare(error);
    if (ok) return SQLITE_OK;
    int code = db_ ? sqlite3_errcode(db_) : rc;
    if (error.empty()) error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    closeDatabase();
    // A check that ran and failed leaves SQLITE_OK as the last code: the file is damaged.
    return code == SQLITE_OK ? SQLITE_CORRUPT : code;
}

bool UserDefault::prepare(std::string& error) {
    bool ok = sqlite3_prepare_v2(db_, "SELECT value FROM entries WHERE key = ?1", -1, &select_,
                                 nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db_,
                                 "INSERT INTO entries (key, value) VALUES (?1, ?2) "
                                 "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                                 -1, &upsert_, nullptr) == SQLITE_OK;
    if (!ok) error = std::string("unexpected tables (") + sqlite3_errmsg(db_) + ")";
    return ok;
}

void UserDefault::closeDatabase() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_close(db_);
    select_ = upsert_ = nullptr;
    db_ = nullptr;
}

void UserDefault::close() {
    closeDatabase();
    memory_.clear();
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

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    if (!db_) {
        auto it = memory_.find(key);
        return it == memory_.end() ? defaultValue : it->second;
    }
    sqlite3_bind_text(select_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(select_);
    int value = rc == SQLITE_ROW ? sqlite3_column_int(select_, 0) : defaultValue;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        log("ERROR: saved data \"%s\": cannot read \"%s\" (%s)", path_.c_str(), key.c_str(),
            sqlite3_errmsg(db_));
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
    return value;
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    if (!db_) {
        memory_[key] = value;
        return;
    }
    sqlite3_bind_text(upsert_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_, 2, value);
    if (sqlite3_step(upsert_) != SQLITE_DONE)
        log("ERROR: saved data \"%s\": cannot write \"%s\" (%s)", path_.c_str(), key.c_str(),
            sqlite3_errmsg(db_));
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    return getIntegerForKey(key, defaultValue ? 1 : 0) != 0;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    setIntegerForKey(key, value ? 1 : 0);
}

} // namespace engine
