#pragma once
// A settings file of "key = value" lines, where '#' starts a comment. Saving writes back the
// file as it was read, with only the values that were set changed or added, so the player's
// comments and other settings survive.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class SettingsFile {
  public:
    struct Entry {
        std::string value;
        int line = 0;
    };

    // Reads `path`; a file that does not exist holds no settings. Each line that is not a
    // setting, or names a key outside `known`, adds "PATH:LINE: problem" to `problems`. Only a
    // regular file (or a link to one) of at most 64 KiB is read; any other, or one that cannot
    // be read, adds "PATH: problem" and is never written.
    void load(const std::string& path, const std::vector<std::string>& known,
              std::vector<std::string>& problems);
    std::optional<Entry> get(const std::string& key) const;
    void set(const std::string& key, const std::string& value);
    // Writes the file through a temporary one renamed into place (at the file a link names, so
    // the link stays); false with `error` set when that fails or the file is not to be written.
    bool save(std::string& error) const;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    std::string unusable_; // why the file is not to be written, if it is not
    std::vector<std::string> lines_;
    std::map<std::string, Entry> entries_;
};

// $XDG_CONFIG_HOME/nimbolark/settings.ini, or ~/.config/nimbolark/settings.ini when it is not
// absolute.
std::string defaultSettingsPath(const char* xdgConfigHome, const char* home);

} // namespace engine
