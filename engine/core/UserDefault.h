#pragma once
// The persistent key-value store for settings and progress: one SQLite database file, chosen
// by the runner with open(). Values are read from memory; every setter keeps its value in
// memory and writes it through to the file, committed before it returns. Until open() (and
// after close(), or when the file cannot be used) values live in memory only.
#include <map>
#include <set>
#include <string>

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
    void close();
    bool isOpen() const { return db_ != nullptr; }
    // A sentence for the player when saved progress was set aside or is not being saved;
    // empty while all is well.
    const std::string& notice() const { return notice_; }

    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    void setIntegerForKey(const std::string& key, int value);
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    void setBoolForKey(const std::string& key, bool value);

  private:
    enum class Outcome { Opened, Damaged, Unavailable };
    Outcome openDatabase(std::string& error);
    Outcome prepareDatabase(std::string& error);
    bool loadValues(std::string& error, bool& damaged);
    void closeDatabase();
    void setAside();
    // Writes every value not yet on disk; false when the file refuses them.
    bool writeUnsaved();
    void reportWriteFailure();

    std::string path_;
    std::string notice_;
    std::string lastWriteError_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::map<std::string, int> values_;
    std::set<std::string> unsaved_;
    bool writeFailureLogged_ = false;
};

} // namespace engine
