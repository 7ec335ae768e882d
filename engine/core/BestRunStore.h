#pragma once
// The best run of each level: its time in frames and a recording of it, in a table of its own
// ("best_runs") in the progress database, beside the store's entries and never touching them.
// A run is kept only when it is faster than the kept one, decided in SQL in one statement, so
// games sharing the file keep the fastest and a run's time and recording go together or not at
// all. Until open() (and when the file refuses a write) runs live in memory for the process.
#include <map>
#include <optional>
#include <string>

struct sqlite3;

namespace engine {

class BestRunStore {
  public:
    struct Run {
        int ticks = 0;
        std::string recording; // empty when none is kept
    };

    static BestRunStore& instance();
    BestRunStore() = default;
    BestRunStore(const BestRunStore&) = delete;
    BestRunStore& operator=(const BestRunStore&) = delete;
    ~BestRunStore() { close(); }

    // Opens the database at `path` (the progress store's file); false, logged, when it cannot.
    bool open(const std::string& path);
    void close();
    const std::string& path() const { return path_; }

    // The kept time of `level`; nothing when none is kept or what is kept is not a time.
    std::optional<int> bestTicks(int level) const;
    std::optional<Run> best(int level) const;
    // Keeps a run of `ticks` (above 0) when it beats the kept one; true when it did.
    bool keepIfFaster(int level, int ticks, const std::string& recording);
    // Forgets the recording kept with the time of `level`, which stays.
    void dropRecording(int level);

  private:
    std::optional<Run> readRun(int level, bool withRecording) const;
    std::optional<Run> inMemory(int level) const;
    void reportFailure(const char* what) const;

    std::string path_;
    sqlite3* db_ = nullptr;
    std::map<int, Run> memory_; // what the file could not keep, and everything before open()
};

} // namespace engine
