// libFuzzer target: a saved-progress database file as the store opens it; whatever the file
// holds, the store opens (or keeps to memory), reads, writes and closes without fault.
#include "FuzzFile.h"
#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogToStderr(false), true);
    (void)quiet;
    std::string file =
        fuzzFile("saves/progress.sqlite", std::string(reinterpret_cast<const char*>(data), size));
    auto& store = engine::UserDefault::instance();
    store.open(file);
    int level = store.getIntegerForKey("currLevel", 1);
    int next = level > 0 && level < 1000 ? level + 1 : 1;
    store.setIntegerForKey("currLevel", next);
    if (store.getIntegerForKey("currLevel", 1) != next) __builtin_trap(); // reads what was set
    store.setBoolForKey("isSound", false);
    store.close();
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(file).parent_path(), ec);
    return 0;
}
