/*
 * Turns a resource name into the path of an existing regular file and loads files whole under a
 * byte limit. readText resolves the name through the roots and hands the path to readFile, which
 * does the reading. Failure comes back as an empty path or an empty optional, with tooLarge
 * telling an oversized file from an unreadable one.
 */
#include "engine/core/FileUtils.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace engine {

namespace fs = std::filesystem;

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

std::string FileUtils::fullPathForName(const std::string& name) const {
    std::error_code ec;
    if (name.empty()) return {};
    if (fs::path(name).is_absolute()) return fs::is_regular_file(name, ec) ? name : std::string();
    for (const auto& root : roots_) {
        // Under the root "data", "res/a.png" tries data/res/a.png, then data/res/res/a.png.
        for (fs::path candidate : {fs::path(root) / name, fs::path(root) / "res" / name}) {
            if (fs::is_regular_file(candidate, ec)) return candidate.string();
        }
    }
    return {};
}

std::optional<std::string> FileUtils::readText(const std::string& name, bool* tooLarge,
                                               size_t limit) const {
    if (tooLarge) *tooLarge = false;
    std::string path = fullPathForName(name);
    if (path.empty()) return std::nullopt;
    return readFile(path, tooLarge, limit);
}

std::optional<std::string> readFile(const std::string& path, bool* tooLarge, size_t limit) {
    if (tooLarge) *tooLarge = false;
    std::error_code ec;
    uintmax_t size = fs::file_size(path, ec);
    std::string content;
    std::ifstream in(path, std::ios::binary);
    if (ec || !in) return std::nullopt;
    if (size <= limit) content.reserve(size_t(size));
    // Read in pieces up to the limit, for a file that grew since its size was looked at.
    char piece[1 << 16];
    // A last, short piece makes read() report failure, so gcount() is what keeps its bytes. The
    // loop ends once content passes the limit, overshooting by at most one piece.
    while (size <= limit && content.size() <= limit &&
           (in.read(piece, sizeof piece) || in.gcount() > 0))
        content.append(piece, size_t(in.gcount()));
    if (size > limit || content.size() > limit) {
        if (tooLarge) *tooLarge = true;
        return std::nullopt;
    }
    if (in.bad()) return std::nullopt;
    return content;
}

std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace engine
