#pragma once
// How much this process has read from files so far, and sparse files that claim a size
// without taking the disk space: together they show a loader that reads what it should not.
#include <filesystem>
#include <fstream>
#include <string>

// The bytes this process has read through read() calls, as Linux counts them ("rchar").
inline unsigned long long bytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    for (std::string key; io >> key;) {
        unsigned long long value = 0;
        io >> value;
        if (key == "rchar:") return value;
    }
    return 0;
}

// A file of `bytes` bytes that holds `start` and then only a hole.
inline void makeSparseFile(const std::filesystem::path& path, unsigned long long bytes,
                           const std::string& start = {}) {
    std::ofstream(path, std::ios::binary) << start;
    std::filesystem::resize_file(path, bytes);
}
