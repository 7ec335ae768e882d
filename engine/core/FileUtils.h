#pragma once
// Resolves resource names ("res/maps/map1.tmx", "logo.png") against an ordered list of
// resource roots. Each root is searched as given and then under its "res" folder, so a name
// may be written with or without the "res/" prefix.
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
  public:
    static FileUtils& instance();

    // Roots are searched in order; the first that holds the file wins.
    void setSearchRoots(std::vector<std::string> roots) { roots_ = std::move(roots); }
    const std::vector<std::string>& getSearchRoots() const { return roots_; }

    // The path of an existing file for `name`, or "" when none exists. An absolute name is
    // returned as it is; a relative one is looked for under the roots only, never in the
    // working directory.
    std::string fullPathForName(const std::string& name) const;
    bool exists(const std::string& name) const { return !fullPathForName(name).empty(); }

    // The whole content of the file for `name`, or nothing when it cannot be read. A file
    // larger than `limit` bytes is not read (its size is looked at first): `tooLarge` says so.
    std::optional<std::string> readText(const std::string& name, bool* tooLarge = nullptr,
                                        size_t limit = maxTextBytes) const;
    static constexpr size_t maxTextBytes = size_t(64) << 20;

  private:
    std::vector<std::string> roots_;
};

// The whole content of the file at `path` (taken as it is, not searched for), as readText().
std::optional<std::string> readFile(const std::string& path, bool* tooLarge = nullptr,
                                    size_t limit = FileUtils::maxTextBytes);

// The directory part of a path ("a/b/c.png" -> "a/b/"), empty when there is none.
std::string directoryOf(const std::string& path);

} // namespace engine
