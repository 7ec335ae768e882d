#pragma once
// The platform log: one line per call, written to standard error. A runner can also collect
// the lines (for a trace) through a sink.
#include <functional>
#include <string>

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(const std::string& line);
// The one way errors are reported: the line "ERROR: " and the formatted message.
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Called with every line after it is written; an empty function removes the sink.
void setLogSink(std::function<void(const std::string&)> sink);
// Standard error output can be turned off (tests, quiet runs); sinks still see every line.
void setLogToStderr(bool on);

} // namespace engine
