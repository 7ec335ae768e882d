#include "engine/platform/SettingsFile.h"

#include "engine/platform/XdgDirs.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace engine {

namespace {
std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string withoutComment(const std::string& line) {
    return trimmed(line.substr(0, line.find('#')));
}
} // namespace

void SettingsFile::load(const std::string& path, const std::vector<std::string>& known,
                        std::vector<std::string>& problems) {
    path_ = path;
    lines_.clear();
    entries_.clear();
    std::ifstream in(path);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        lines_.push_back(line);
        ++number;
        std::string text = withoutComment(line);
        if (text.empty()) continue;
        std::string where = path + ":" + std::to_string(number) + ": ";
        size_t equals = text.find('=');
        std::string key = equals == std::string::npos ? "" : trimmed(text.substr(0, equals));
        if (key.empty()) {
            problems.push_back(where + "expected KEY = VALUE, not \"" + text + "\"");
            continue;
        }
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            problems.push_back(where + "unknown setting \"" + key + "\"");
            continue;
        }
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
    if (it != entries_.end() && it->second.value == value) return;
    std::string line = key + " = " + value;
    if (it == entries_.end()) {
        lines_.push_back(line);
        entries_[key] = {value, int(lines_.size())};
    } else {
        lines_[size_t(it->second.line - 1)] = line;
        it->second.value = value;
    }
}

bool SettingsFile::save(std::string& error) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path_);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    fs::path temporary = target;
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        for (const std::string& line : lines_)
            out << line << '\n';
        out.flush();
        if (!out) {
            error = temporary.string() + ": cannot be written";
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        error = path_ + ": cannot be replaced: " + ec.message();
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

std::string defaultSettingsPath(const char* xdgConfigHome, const char* home) {
    return xdgBaseDir(xdgConfigHome, home, "/.config") + "/nimbolark/settings.ini";
}

} // namespace engine
