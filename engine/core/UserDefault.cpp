/*
 * Stores integers by key in an SQLite file, with a copy in memory that serves when the file cannot
 * be used. A change is queued in unsaved_, then the whole queue is written in one transaction; if
 * that fails the queue stays for a later try, and reads lay it over the stored value. Without an
 * open database, changes go straight to values_ and last until close(). open() must come first for
 * anything to reach a file, and close() makes the last attempt to write.
 */
#include "engine/core/UserDefault.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <sqlite3.h>
#include <utility>

namespace engine {

namespace fs = std::filesystem;

namespace {
constexpr const char* schema =
    "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";
// How long a lock held by another process may hold us up: at start-up, and later in the game
// loop, where each of a write's two lock steps may wait this long (together under a frame).
constexpr int openWaitMs = 500;
constexpr int writeWaitMs = 5;
// Longer than the wait in the game loop, since what close() cannot write is lost.
constexpr int closeWaitMs = 2000;
constexpr const char* writeNotice =
    "Progress cannot be saved just now: it is kept until the game closes.";

// The statements of the three kinds of change: ?1 key, ?2 value, ?3 low, ?4 high. A stored value
// that is no integer within low..high counts as low for a sum and as nothing for a raise.
constexpr const char* changeSql[] = {
    "INSERT INTO entries (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
    "INSERT INTO entries (key, value) VALUES (?1, max(?3, min(?4, ?3 + ?2))) "
    "ON CONFLICT (key) DO UPDATE SET value = max(?3, min(?4, ?2 + CASE WHEN typeof(value) = "
    "'integer' AND value BETWEEN ?3 AND ?4 THEN value ELSE ?3 END))",
    "INSERT INTO entries (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = CASE WHEN typeof(value) = 'integer' AND value "
    "BETWEEN ?3 AND ?4 THEN max(value, ?2) ELSE ?2 END",
};

// What a stored cell holds for us: an integer in int range, or nothing.
std::optional<int> integerIn(sqlite3_stmt* row, int column) {
    // Read as 64 bits so that a stored 3000000000 is seen to be out of range instead of being cut
    // down to an int.
    sqlite3_int64 value = sqlite3_column_int64(row, column);
    if (sqlite3_column_type(row, column) != SQLITE_INTEGER || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return int(value);
}

// Only a file SQLite read and found malformed is damage; everything else (no permission, a
// lock, a full disk, an I/O error) is a condition of the file's surroundings.
bool isDamage(int code) {
    // Extended result codes keep the primary code in their low byte: 267 & 0xFF is 11, which is
    // SQLITE_CORRUPT.
    int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Runs `sql`; a result row other than "ok" (an integrity-check finding) is damage.
bool runChecked(sqlite3* db, const char* sql, std::string& error, bool& damaged) {
    // Statements without result rows go straight to SQLITE_DONE. The caller passes `error` in
    // empty, because text already in it would keep SQLite's own message and the damage test from
    // being taken.
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    bool ok = rc == SQLITE_OK;
    while (ok && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        if (!text || std::string(text) != "ok") { // the integrity check lists what it found
            error = std::string("integrity check: ") + (text ? text : "no result");
            // Keeps the finding on one line of the log.
            std::replace(error.begin(), error.end(), '\n', ' ');
            damaged = true;
            ok = false;
        }
    }
    if (ok && rc != SQLITE_DONE) ok = false;
    // Still empty here means that SQLite itself failed, rather than the check listing a finding.
    // The message is taken before the statement is finalized.
    if (!ok && error.empty()) {
        error = sqlite3_errmsg(db);
        damaged = isDamage(sqlite3_errcode(db));
    }
    sqlite3_finalize(statement);
    return ok;
}

// Needed for read-only files, where the table cannot be created and may be absent.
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

// True only when changes can be written to the file. On false the store still works, in memory,
// and notice_ holds the text for the player.
bool UserDefault::open(const std::string& path) {
    // Writes what an earlier file is still owed and empties the memory copy, so that nothing
    // carries over into the new one.
    close();
    path_ = path;
    std::error_code ec;
    if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), ec);
    std::string error;
    // Something like a folder at this path counts as unavailable, not damaged, so it is never
    // renamed.
    Outcome outcome = fs::exists(path, ec) && !fs::is_regular_file(path, ec)
                          ? (error = "not a regular file", Outcome::Unavailable)
                          : openDatabase(error);
    if (outcome == Outcome::Damaged) {
        log("ERROR: saved data \"%s\": %s; setting it aside", path.c_str(), error.c_str());
        notice_ = "Saved progress was damaged: it was set aside and a new save begun.";
        setAside();
        // The second attempt needs an empty error to fill in, and values_ may hold rows read
        // before the damage showed.
        error.clear();
        values_.clear();
        outcome = openDatabase(error);
    }
    // The values have been loaded by now. Closing only the database keeps them readable and sends
    // later changes to memory; close() would wipe them and the notice.
    if (outcome == Outcome::Opened && sqlite3_db_readonly(db_, "main") == 1) {
        log("ERROR: saved data \"%s\" is read-only; progress is kept in memory until the game "
            "closes",
            path.c_str());
        notice_ = "Progress cannot be saved: the save file is read-only.";
        closeDatabase();
        return false;
    }
    if (outcome == Outcome::Opened) return true;
    // Also reached when the second attempt, after setting the file aside, finds damage again, for
    // instance because the rename failed.
    log("ERROR: saved data \"%s\": cannot open it (%s); progress is kept in memory until the game "
        "closes",
        path.c_str(), error.c_str());
    notice_ = "Progress cannot be saved: the save file cannot be opened.";
    return false;
}

// Leaves db_ set only when the outcome is Opened. The long lock wait covers the checks and
// loading; the short one takes over before the game loop starts writing.
UserDefault::Outcome UserDefault::openDatabase(std::string& error) {
    int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Outcome outcome = Outcome::Unavailable;
    if (rc == SQLITE_OK) {
        // A save file is data: whatever code its schema carries does not run.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_busy_timeout(db_, openWaitMs);
        outcome = prepareDatabase(error);
    } else {
        // SQLite normally hands back a handle even when opening fails, and it carries the fuller
        // message; without one, the bare code is put into words.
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

// The order counts: the file is checked before anything is written to it, and the table must exist
// before rows are loaded or statements on it prepared. A read-only file gets no table and no write
// statements, and opens empty if it has no table.
UserDefault::Outcome UserDefault::prepareDatabase(std::string& error) {
    bool damaged = false;
    bool readOnly = sqlite3_db_readonly(db_, "main") == 1;
    bool ok = runChecked(db_, "PRAGMA integrity_check(1)", error, damaged);
    if (ok && !readOnly)
        ok = runChecked(db_, "PRAGMA synchronous = FULL", error, damaged) &&
             runChecked(db_, schema, error, damaged);
    if (ok && (!readOnly || hasEntriesTable(db_))) ok = loadValues(error, damaged);
    // writes_ is indexed by int(change.kind), so changeSql must keep the order of the enum.
    for (int kind = 0; ok && !readOnly && kind < 3; ++kind)
        ok = sqlite3_prepare_v2(db_, changeSql[kind], -1, &writes_[kind], nullptr) == SQLITE_OK;
    if (ok && (!readOnly || hasEntriesTable(db_)))
        ok = sqlite3_prepare_v2(db_, "SELECT value FROM entries WHERE key = ?1", -1, &select_,
                                nullptr) == SQLITE_OK;
    if (!ok && error.empty()) error = sqlite3_errmsg(db_);
    if (ok) return Outcome::Opened;
    return damaged ? Outcome::Damaged : Outcome::Unavailable;
}

bool UserDefault::loadValues(std::string& error, bool& damaged) {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM entries", -1, &select, nullptr) !=
        SQLITE_OK) {
        error = std::string("unexpected tables (") + sqlite3_errmsg(db_) + ")";
        // Reported as damage so that open() sets the file aside and begins a new one.
        damaged = true; // the table is there but is not ours
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        // Taking the length from SQLite keeps a key with a zero byte in it whole.
        std::string key(text ? text : "", text ? size_t(sqlite3_column_bytes(select, 0)) : 0);
        // One bad value is logged and skipped; the other entries still load.
        if (std::optional<int> value = integerIn(select, 1))
            values_[key] = *value;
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

// Statements go first, because sqlite3_close() refuses to close a database that still has some.
// The pointers are left null, so calling this again, or with nothing open, does nothing.
void UserDefault::closeDatabase() {
    for (sqlite3_stmt*& statement : writes_)
        sqlite3_finalize(std::exchange(statement, nullptr));
    sqlite3_finalize(std::exchange(select_, nullptr));
    sqlite3_close(db_);
    db_ = nullptr;
}

// Tries once more to write the queue, with the longer wait, and logs what is lost if that fails.
// Everything is then reset, so open() can start afresh.
void UserDefault::close() {
    if (db_ && !unsaved_.empty()) {
        sqlite3_busy_timeout(db_, closeWaitMs);
        if (!writeUnsaved()) reportLost();
    }
    closeDatabase();
    values_.clear();
    unsaved_.clear();
    notice_.clear();
    writeFailureLogged_ = false;
}

void UserDefault::setAside() {
    std::error_code ec;
    // Takes the first free number, so earlier files set aside are kept: with .corrupt-1 present,
    // this one becomes .corrupt-2.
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

// The value in the file, read now; the last one known when the file cannot be read just now.
std::optional<int> UserDefault::stored(const std::string& key) const {
    // Null when progress is kept in memory only; values_ then gives the answer.
    if (select_) {
        sqlite3_bind_text(select_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        int rc = sqlite3_step(select_);
        std::optional<int> value = rc == SQLITE_ROW ? integerIn(select_, 0) : std::nullopt;
        // Ends the read, so that its lock is not held between calls.
        sqlite3_reset(select_);
        // Only a finished read updates the memory copy, and a missing row or unusable value
        // removes the key. A read that fails, on a lock for example, leaves the last known value.
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
            if (value)
                values_[key] = *value;
            else
                values_.erase(key);
        }
    }
    auto it = values_.find(key);
    return it == values_.end() ? std::nullopt : std::optional<int>(it->second);
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    // Unsaved changes are applied in the order they were made: a stored 10 with a sum of 5 and a
    // raise to 20 waiting goes to 15, then reads as 20.
    std::optional<int> value = stored(key);
    for (const Change& change : unsaved_)
        if (change.key == key) value = applied(change, value);
    return value.value_or(defaultValue);
}

// Does in memory what changeSql does in the file; the two must be changed together, or a value
// would shift once it is written. Each kind of change yields a value, even from nothing.
std::optional<int> UserDefault::applied(const Change& change, std::optional<int> current) {
    bool inRange = current && *current >= change.low && *current <= change.high;
    switch (change.kind) {
    case Change::Kind::Set:
        return change.value;
    case Change::Kind::Add:
        // 0LL makes the sum 64 bits wide, so it cannot overflow before it is clamped. With bounds
        // 0 to 100, 90 plus 20 gives 100, and 20 added to nothing gives 20.
        return int(std::clamp(0LL + (inRange ? *current : change.low) + change.value,
                              0LL + change.low, 0LL + change.high));
    case Change::Kind::Raise:
        return inRange ? std::max(*current, change.value) : change.value;
    }
    return current;
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    // The bounds only fill the struct: neither applied() nor writeChange() uses them for a Set.
    change({Change::Kind::Set, key, value, INT_MIN, INT_MAX});
}

void UserDefault::addToIntegerForKey(const std::string& key, int amount, int low, int high) {
    change({Change::Kind::Add, key, amount, low, high});
}

void UserDefault::raiseIntegerForKey(const std::string& key, int value, int low, int high) {
    change({Change::Kind::Raise, key, value, low, high});
}

void UserDefault::change(Change change) {
    // With no file to write to, the result is final at once and nothing is queued.
    if (!db_) {
        auto it = values_.find(change.key);
        std::optional<int> current =
            it == values_.end() ? std::nullopt : std::optional<int>(it->second);
        values_[change.key] = *applied(change, current);
        return;
    }
    // Queued before writing, so a failed write loses nothing. Inside writeTogether() the write
    // waits for the outermost call to end.
    keepUnsaved(std::move(change));
    if (together_ == 0 && !writeUnsaved()) reportWriteFailure();
}

// Folds a change into the one before it on the same key where they make one.
void UserDefault::keepUnsaved(Change change) {
    // Searches from the back for the latest change to this key. Folding into an older one would
    // reorder changes, such as a raise made between two sums.
    auto last = std::find_if(unsaved_.rbegin(), unsaved_.rend(),
                             [&](const Change& c) { return c.key == change.key; });
    // A Set makes whatever waits for its key pointless, so those changes are dropped and only the
    // Set is queued.
    if (change.kind == Change::Kind::Set)
        std::erase_if(unsaved_, [&](const Change& c) { return c.key == change.key; });
    else if (last != unsaved_.rend() && last->kind == change.kind && last->low == change.low &&
             last->high == change.high) {
        // Sums of 3 and 4 become one of 7, held within int range; raises to 10 and 15 become one
        // to 15.
        last->value =
            change.kind == Change::Kind::Add
                ? int(std::clamp(0LL + last->value + change.value, 0LL + INT_MIN, 0LL + INT_MAX))
                : std::max(last->value, change.value);
        return;
    }
    unsaved_.push_back(std::move(change));
}

void UserDefault::writeTogether(const std::function<void()>& changes) {
    // Counts nested calls, so only the outermost one writes, and all changes made meanwhile share
    // one transaction.
    ++together_;
    changes();
    if (--together_ == 0 && db_ && !unsaved_.empty() && !writeUnsaved()) reportWriteFailure();
}

bool UserDefault::retryUnsaved() {
    // True when nothing waits, which is also the case without a database, as changes then bypass
    // the queue.
    if (!db_ || unsaved_.empty()) return unsaved_.empty();
    if (writeUnsaved()) return true;
    reportWriteFailure();
    return false;
}

bool UserDefault::writeChange(const Change& change) {
    sqlite3_stmt* statement = writes_[int(change.kind)];
    sqlite3_bind_text(statement, 1, change.key.data(), int(change.key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(statement, 2, change.value);
    // The statement for a Set has only the first two parameters.
    if (change.kind != Change::Kind::Set) {
        sqlite3_bind_int(statement, 3, change.low);
        sqlite3_bind_int(statement, 4, change.high);
    }
    bool ok = sqlite3_step(statement) == SQLITE_DONE;
    // Readies the statement for the next change and ends its hold on the database before the
    // transaction is closed.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return ok;
}

// Writes the whole queue or none of it. IMMEDIATE takes the write lock at the start, so another
// writer holds things up here rather than between two changes. Needs db_ to be open.
bool UserDefault::writeUnsaved() {
    bool ok = execute(db_, "BEGIN IMMEDIATE");
    for (auto it = unsaved_.begin(); ok && it != unsaved_.end(); ++it)
        ok = writeChange(*it);
    ok = ok && execute(db_, "COMMIT");
    if (!ok) {
        // Copied before the rollback, which would replace SQLite's message.
        std::string reason = sqlite3_errmsg(db_);
        // Some errors make SQLite roll back by itself, and a failed BEGIN opens nothing;
        // autocommit is off only while a transaction is still open.
        if (!sqlite3_get_autocommit(db_)) execute(db_, "ROLLBACK");
        lastWriteError_ = reason;
        return false;
    }
    // The queue is emptied only after the commit. Each key is then read back, so values_ holds the
    // result as computed in the file, which another process may also have changed.
    std::vector<Change> written = std::exchange(unsaved_, {});
    for (const Change& change : written)
        stored(change.key);
    // Clears only the notice about failed writes; one about damaged progress stays.
    if (notice_ == writeNotice) notice_.clear();
    writeFailureLogged_ = false;
    return true;
}

// The notice is set at each failure, but the log gets one line until a write succeeds again, so
// repeated retries do not flood it.
void UserDefault::reportWriteFailure() {
    notice_ = writeNotice;
    if (writeFailureLogged_) return;
    writeFailureLogged_ = true;
    log("ERROR: saved data \"%s\": cannot write (%s); progress is kept in memory until the game "
        "closes",
        path_.c_str(), lastWriteError_.c_str());
}

// Names each change that is lost with the store.
void UserDefault::reportLost() const {
    // Indexed by int(change.kind), like changeSql. A sum of 5 on a key "coins" reads "coins plus
    // 5".
    static const char* const how[] = {"set to", "plus", "raised to"};
    std::string lost;
    for (const Change& change : unsaved_)
        lost += (lost.empty() ? "" : ", ") + change.key + " " + how[int(change.kind)] + " " +
                std::to_string(change.value);
    log("ERROR: saved data \"%s\": cannot write (%s); not saved: %s", path_.c_str(),
        lastWriteError_.c_str(), lost.c_str());
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    // Shares the integer entries: anything but 0 reads as true, and the default passes through as
    // 1 or 0.
    return getIntegerForKey(key, defaultValue ? 1 : 0) != 0;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    setIntegerForKey(key, value ? 1 : 0);
}

} // namespace engine
