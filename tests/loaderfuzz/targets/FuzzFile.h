#pragma once
// Writes a fuzz input to a file of its own under the temporary folder, for loaders that read
// files; returns its path.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

inline std::string fuzzFile(const std::string& name, const std::string& content) {
    auto path = std::filesystem::temp_directory_path() /
                ("nimbolark-fuzz-" + std::to_string(getpid())) / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
}
