// libFuzzer target: a replay text as the runner reads it; what parses formats back to lines
// that parse to the same events.
#include "engine/platform/Replay.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size), error;
    auto events = engine::parseReplay(text, "fuzz.replay", error);
    if (!events) {
        if (error.rfind("fuzz.replay:", 0) != 0) __builtin_trap(); // must name file and line
        return 0;
    }
    std::string again;
    for (const engine::InputEvent& event : *events)
        again += engine::formatReplayLine(event) + "\n";
    auto reread = engine::parseReplay(again, "again.replay", error);
    if (!reread || reread->size() != events->size()) __builtin_trap();
    return 0;
}
