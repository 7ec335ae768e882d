#pragma once
// The persistent key-value store for settings and progress: one SQLite database file, chosen
// by the runner with open(), which other processes may share. Values are read fresh from the
// file; every change is written to the file in SQL (a sum is added there, a raise takes the
// larger there), committed before it returns. A change the file refuses (it is locked, say) is
// kept in memory and tried again with the next one, by retryUnsaved() and at close(). Until
// open() (and after close(), or when the file cannot be used) values live in memory only.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class UserDefault {
  public:
    static UserDefault& instance();
    UserDefault() = default;
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;
    ~UserDefault() { close(); }

    // Opens the database at `path`, making it and its folders when missing, and reads its
    // values; the values kept in memory so far are dropped. Only a file SQLite reads and finds
    // malformed (not a database, failing its integrity check, or with other tables under our
    // name) is damage: it is logged, renamed beside it ("<path>.corrupt-<n>") and replaced by an
    // empty database. A file that cannot be read, is read-only or is locked is logged and left
    // as it is; the values it let us read stay in memory for the run. A stored value that is
    // not an integer in int range reads as the key's default. False when nothing is saved.
    bool open(const std::string& path);
    // Tries the changes not yet written, waiting up to 2 s for a lock, and logs those that
    // could not be kept.
    void close();
    bool isOpen() const { return db_ != nullptr; }
    // A sentence for the player when saved progress was set aside or is not being saved;
    // empty while all is well.
    const std::string& notice() const { return notice_; }

    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    void setIntegerForKey(const std::string& key, int value);
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    void setBoolForKey(const std::string& key, bool value);
    // Adds `amount` to what is stored under `key`, which counts as `low` when absent or outside
    // low..high; the sum is kept within low..high.
    void addToIntegerForKey(const std::string& key, int amount, int low, int high);
    // Raises `key` to `value` unless it holds more already (within low..high; anything else
    // stored counts as nothing).
    void raiseIntegerForKey(const std::string& key, int value, int low, int high);
    // Runs `changes` and writes all the changes it makes in one transaction: all are kept or none.
    void writeTogether(const std::function<void()>& changes);
    // Writes what an earlier write could not; false when some of it is still not written.
    bool retryUnsaved();

  private:
    struct Change {
        enum class Kind { Set, Add, Raise } kind;
        std::string key;
        int value, low, high;
    };
    static std::optional<int> applied(const Change& change, std::optional<int> current);
    void change(Change change);
    void keepUnsaved(Change change);
    std::optional<int> stored(const std::string& key) const;

    enum class Outcome { Opened, Damaged, Unavailable };
    Outcome openDatabase(std::string& error);
    Outcome prepareDatabase(std::string& error);
    bool loadValues(std::string& error, bool& damaged);
    void closeDatabase();
    void setAside();
    // Writes every change not yet on disk in one transaction; false when the file refuses them.
    bool writeUnsaved();
    bool writeChange(const Change& change);
    void reportWriteFailure();
    void reportLost() const;

    std::string path_;
    std::string notice_;
    std::string lastWriteError_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* writes_[3] = {}; // by Change::Kind
    sqlite3_stmt* select_ = nullptr;
    mutable std::map<std::string, int> values_; // as last read or written
    std::vector<Change> unsaved_;
    int together_ = 0;
    bool writeFailureLogged_ = false;
};

} // namespace engine
