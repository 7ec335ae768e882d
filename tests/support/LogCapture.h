#pragma once
// Collects the platform log's lines (and keeps them off standard error) while it lives.
#include "engine/core/Log.h"

#include <string>
#include <vector>

class LogCapture {
  public:
    LogCapture() {
        engine::setLogToStderr(false);
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() {
        engine::setLogSink({});
        engine::setLogToStderr(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;
};
