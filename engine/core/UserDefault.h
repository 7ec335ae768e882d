#pragma once
// The persistent key-value store for settings and progress: one SQLite database file, chosen
// by the runner with open(). Every setter is written and committed before it returns. Until
// open() (and after close(), or when no database can be made) values live in memory only.
#include <map>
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

    // Opens the database at `path`, making it and its folders when missing; the values kept in
    // memory so far are dropped. A damaged file (not SQLite, failing its integrity check, or
    // with other tables under our name) is logged, renamed beside it ("<path>.corrupt-<n>") and
    // replaced by an empty database. False when the store stays in memory.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }

    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    void setIntegerForKey(const std::string& key, int value);
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    void setBoolForKey(const std::string& key, bool value);

  private:
    // SQLITE_OK, or the code of the failure with `error` saying what it was.
    int openDatabase(std::string& error);
    bool prepare(std::string& error);
    void closeDatabase();
    void setAside();

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::map<std::string, int> memory_;
};

} // namespace engine
