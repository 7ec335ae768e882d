// libFuzzer target: a saved-progress database file as the store opens it; whatever the file
// holds, the store opens (or keeps to memory), reads, writes (sets, and sums and raises in one
// transaction) and closes without fault; a raise never lowers and a sum stays in its range.
#include "FuzzFile.h"
#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"

#include <climits>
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
    int stars = store.getIntegerForKey("starLevel1", 0);
    store.writeTogether([&] {
        store.raiseIntegerForKey("currLevel", 2, 1, 31);
        store.addToIntegerForKey("totalcoin", 48, 0, INT_MAX);
        store.raiseIntegerForKey("starLevel1", 2, 0, 3);
    });
    int raised = store.getIntegerForKey("starLevel1", 0),
        coins = store.getIntegerForKey("totalcoin");
    if (raised < 2 || raised > 3 || (stars >= 2 && stars <= 3 && raised != stars) || coins < 48)
        __builtin_trap();
    store.close();
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(file).parent_path(), ec);
    return 0;
}
