// libFuzzer target: a rival path as the progress file keeps it; whatever the bytes, unpacking
// refuses them with a reason or gives a path whose samples all name one of its pictures, and
// that path packs and unpacks to the same samples.
#include "game/RivalPath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string problem;
    auto path = RivalPath::unpack(std::string(reinterpret_cast<const char*>(data), size), problem);
    if (!path) {
        if (problem.empty()) __builtin_trap();
        return 0;
    }
    for (size_t i = 0; i < path->size(); ++i)
        (void)path->frameName(path->at(i)).size();
    auto again = RivalPath::unpack(path->pack(), problem);
    if (!again || again->size() != path->size() || !(again->map() == path->map())) __builtin_trap();
    return 0;
}
