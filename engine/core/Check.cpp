#include "engine/core/Check.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

// Straight to standard error, whatever the log settings: this is the last line the run writes.
void contractFailed(const char* file, int line, const char* message) {
    std::fprintf(stderr, "CONTRACT BROKEN: %s (%s:%d)\n", message, file, line);
    std::fflush(stderr);
    std::abort();
}

} // namespace engine
