/*
 * Keeps a settings file in memory in two linked forms: the raw lines in file order, and a map from
 * each accepted key to its value and line number. Loading fills both, setting a value updates
 * both, and saving writes the raw lines, so comments, blank lines and rejected lines pass through.
 * A load that fails leaves a reason behind, and saving refuses while that reason is set. The path
 * also comes from loading, so load has to run before save.
 */
#include "engine/platform/SettingsFile.h"

#include "engine/platform/XdgDirs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

namespace {
constexpr size_t maxSettingsBytes = 64 * 1024;
constexpr size_t maxQuoted = 80;

std::string trimmed(const std::string& text) {
    // A carriage return counts as blank, so files with CRLF line ends parse like others. Text of
    // nothing but blanks gives an empty string.
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string withoutComment(const std::string& line) {
    // Without a '#', find gives npos and substr keeps the whole line.
    return trimmed(line.substr(0, line.find('#')));
}

// Text from the file for a message: at most maxQuoted characters of it.
std::string shortQuote(const std::string& text) {
    if (text.size() <= maxQuoted) return "\"" + text + "\"";
    // A text of 100 characters shows its first 80, then the count 100.
    return "\"" + text.substr(0, maxQuoted) + "...\" (" + std::to_string(text.size()) +
           " characters)";
}

// The whole of the regular file at `path` when it is at most maxSettingsBytes, or nothing with
// `problem` saying why not. A file that does not exist reads as empty.
std::optional<std::string> readSettings(const std::string& path, std::string& problem) {
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    // Tested before ec, because a missing file may set ec too and would then be reported as a read
    // error. status follows links, so a dangling link also lands here and is told apart by looking
    // at the link itself.
    if (status.type() == fs::file_type::not_found) {
        if (!fs::is_symlink(fs::symlink_status(path, ec))) return std::string();
        problem = "a link to nothing";
        return std::nullopt;
    }
    if (ec) {
        problem = "cannot be read: " + ec.message();
        return std::nullopt;
    }
    if (!fs::is_regular_file(status)) {
        problem = "not a regular file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = std::string("cannot be read: ") + std::strerror(errno);
        return std::nullopt;
    }
    // One byte more than the limit is asked for, which reveals an oversized file without reading
    // all of it: 65536 bytes pass, 65537 are refused.
    std::string text(maxSettingsBytes + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    // A file shorter than the buffer sets the eof and fail bits, which is the normal case, so
    // bad() alone is tested.
    if (in.bad()) {
        problem = "cannot be read";
        return std::nullopt;
    }
    text.resize(size_t(in.gcount()));
    if (text.size() > maxSettingsBytes) {
        problem = "larger than " + std::to_string(maxSettingsBytes / 1024) + " KiB";
        return std::nullopt;
    }
    return text;
}

// Where saving `path` writes: the file itself, or the file a link names; nothing with `problem`
// set when that is not a regular file (or a file yet to be made).
std::optional<fs::path> writeTarget(const std::string& path, std::string& problem) {
    std::error_code ec;
    fs::path target(path);
    // Resolved to the real file because renaming onto a link would replace the link.
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        target = fs::canonical(target, ec);
        if (ec) {
            problem = "a link to nothing";
            return std::nullopt;
        }
    }
    fs::file_status status = fs::status(target, ec);
    if (status.type() != fs::file_type::not_found && !fs::is_regular_file(status)) {
        problem = "not a regular file";
        return std::nullopt;
    }
    return target;
}
} // namespace

void SettingsFile::load(const std::string& path, const std::vector<std::string>& known,
                        std::vector<std::string>& problems) {
    path_ = path;
    lines_.clear();
    entries_.clear();
    unusable_.clear();
    // The reason doubles as the flag that makes save refuse; lines and entries stay empty then, so
    // get finds nothing.
    std::optional<std::string> text = readSettings(path, unusable_);
    if (!text) {
        problems.push_back(path + ": " + unusable_ + "; it is not read and not written");
        return;
    }
    std::istringstream in(*text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Stored untrimmed and before any check, so the index in lines_ is the line number minus
        // one, even for rejected lines.
        lines_.push_back(line);
        ++number;
        std::string text = withoutComment(line);
        if (text.empty()) continue;
        std::string where = path + ":" + std::to_string(number) + ": ";
        size_t equals = text.find('=');
        // A line with no '=' and a line such as "= 5" both give an empty key and share one
        // message.
        std::string key = equals == std::string::npos ? "" : trimmed(text.substr(0, equals));
        if (key.empty()) {
            problems.push_back(where + "expected KEY = VALUE, not " + shortQuote(text));
            continue;
        }
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            problems.push_back(where + "unknown setting " + shortQuote(key));
            continue;
        }
        // The split is at the first '=', so "a = b=c" has the value "b=c". When a key is repeated,
        // the last line wins, and set rewrites that line.
        entries_[key] = {trimmed(text.substr(equals + 1)), number};
    }
}

std::optional<SettingsFile::Entry> SettingsFile::get(const std::string& key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
}

void SettingsFile::set(const std::string& key, const std::string& value) {
    auto it = entries_.find(key);
    // An unchanged value leaves its line exactly as the player wrote it.
    if (it != entries_.end() && it->second.value == value) return;
    std::string line = key + " = " + value;
    if (it == entries_.end()) {
        lines_.push_back(line);
        // After the push the size is the new line's number counted from 1, as load counts.
        entries_[key] = {value, int(lines_.size())};
    } else {
        lines_[size_t(it->second.line - 1)] = line;
        it->second.value = value;
    }
}

bool SettingsFile::save(std::string& error) const {
    if (!unusable_.empty()) {
        error = path_ + ": left as it is (" + unusable_ + ")";
        return false;
    }
    std::string problem;
    std::optional<fs::path> found = writeTarget(path_, problem);
    if (!found) {
        error = path_ + ": left as it is (" + problem + ")";
        return false;
    }
    const fs::path& target = *found;
    std::error_code ec;
    // A failure here is not tested, since opening the temporary file then fails and reports it.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    fs::path temporary = target;
    // A name beside the target keeps both in one directory, which the rename relies on to replace
    // the file in one step.
    temporary += ".new";
    // Looks at the name itself without following a link, so a link there is refused instead of
    // written through.
    fs::file_status old = fs::symlink_status(temporary, ec);
    if (fs::exists(old) && !fs::is_regular_file(old)) {
        error = temporary.string() + ": cannot be written (not a regular file)";
        return false;
    }
    {
        std::ofstream out(temporary, std::ios::trunc);
        for (const std::string& line : lines_)
            out << line << '\n';
        // Flushed before the test so that late write errors, such as a full disk, show while the
        // old file is still intact. The enclosing block closes the stream before the rename.
        out.flush();
        if (!out) {
            error = temporary.string() + ": cannot be written";
            fs::remove(temporary, ec);
            return false;
        }
    }
    // The new file takes over the old one's permissions. The rename sets ec afresh, so failing to
    // copy them does not fail the save.
    if (fs::exists(target, ec))
        fs::permissions(temporary, fs::status(target, ec).permissions(), ec);
    fs::rename(temporary, target, ec);
    if (ec) {
        error = target.string() + ": cannot be replaced: " + ec.message();
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

std::string defaultSettingsPath(const char* xdgConfigHome, const char* home) {
    return xdgBaseDir(xdgConfigHome, home, "/.config") + "/nimbolark/settings.ini";
}

} // namespace engine
