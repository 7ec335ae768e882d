/*
 * Points the one shared UserDefault at a temporary file for the object's lifetime, so two of these
 * must not overlap within a process.
 */
#pragma once
// A fresh, private save file for the store while it lives.
#include "engine/core/UserDefault.h"

#include <filesystem>
#include <string>
#include <unistd.h>

class TempStore {
  public:
    explicit TempStore(const std::string& name)
        : path(std::filesystem::temp_directory_path() /
               ("nimbolark-" + name + "-" + std::to_string(::getpid()) + ".sqlite")) {
        // A leftover file under a reused process id would bring old values in.
        std::filesystem::remove(path);
        engine::UserDefault::instance().open(path.string());
    }
    ~TempStore() {
        // Closed first, so the file is no longer in use when deleted.
        engine::UserDefault::instance().close();
        std::filesystem::remove(path);
    }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    const std::filesystem::path path;
};
