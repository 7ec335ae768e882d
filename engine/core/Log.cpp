/*
 * Formats printf-style messages and hands each finished line to standard error, to the sink, or to
 * both. log() and logError() meet in logLine(), which consults the program-wide switch and sink on
 * each call.
 */
#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {

namespace {
// Never destroyed, so that objects dying during the program's exit may still log.
std::function<void(const std::string&)>& sink() {
    static auto* s = new std::function<void(const std::string&)>();
    return *s;
}
bool toStderr = true;
} // namespace

namespace {
std::string formatted(const char* format, va_list args) {
    va_list copy;
    // The first vsnprintf only measures and uses up its argument list, so it gets a copy and
    // `args` stays fresh for the real write. The extra byte holds the terminator.
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::vector<char> buffer(length > 0 ? length + 1 : 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return buffer.data();
}
} // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatted(format, args);
    va_end(args);
    logLine(line);
}

void logError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = "ERROR: " + formatted(format, args);
    va_end(args);
    logLine(line);
}

void logLine(const std::string& line) {
    if (toStderr) std::fprintf(stderr, "%s\n", line.c_str());
    // Calling an empty std::function would throw, hence the test.
    if (sink()) sink()(line);
}

void setLogSink(std::function<void(const std::string&)> s) {
    sink() = std::move(s);
}
void setLogToStderr(bool on) {
    toStderr = on;
}

} // namespace engine
