// libFuzzer target: a property-list sheet as SpriteFrameCache loads it (its texture is absent,
// so every frame goes through the placeholder path), and the parser on its own.
#include "FuzzFile.h"
#include "engine/core/Log.h"
#include "engine/core/PropertyList.h"
#include "engine/core/Ref.h"
#include "engine/core/SpriteFrameCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogToStderr(false), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (!engine::PropertyList::parse(text, error) && error.empty()) __builtin_trap();
    engine::SpriteFrameCache::instance().addSpriteFramesWithFile(fuzzFile("sheet.plist", text));
    engine::SpriteFrameCache::instance().removeAll();
    engine::AutoreleasePool::instance().drain();
    return 0;
}
