// The browser game: arguments from the page, the player's files in the browser's storage, and
// one loop pass per frame the browser shows (the browser owns the loop, so the run lives on the
// heap and goes on after main returns).
#include "GameLaunch.h"
#include "engine/core/AudioEngine.h"
#include "engine/platform/Runner.h"

#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <sys/stat.h>

namespace {

struct BrowserRun {
    GameLaunch launch;
    GameApplication app;
    std::unique_ptr<engine::RunInProgress> run;
    int64_t savedAt = 0; // the save file's last change, in nanoseconds
};
BrowserRun* current = nullptr;

// Copies the player's folders from memory to the browser's storage, and tells the page that the
// run ended (index.html).
EM_JS(void, persist, (), { Module.nimbolarkPersist(); });
EM_JS(void, announceEnd, (int status), { Module.nimbolarkEnded(status); });

// Whether the save file changed since the last look: one stat of an in-memory file a frame.
bool saveChanged(BrowserRun& browser) {
    struct stat info {};
    if (stat(browser.launch.line.options.saveFile.c_str(), &info) != 0) return false;
    int64_t changedAt = int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    bool changed = changedAt != browser.savedAt;
    browser.savedAt = changedAt;
    return changed;
}

void frame() {
    BrowserRun& browser = *current;
    bool goesOn = browser.run->pass();
    if (saveChanged(browser)) persist();
    if (goesOn) return;
    emscripten_cancel_main_loop();
    int status = browser.run->finish();
    persist();
    announceEnd(status);
}

} // namespace

// The page fetched a music file the game may have asked for already.
extern "C" EMSCRIPTEN_KEEPALIVE void nimbolark_music_arrived() {
    engine::AudioEngine::getInstance()->retryMusic();
}

int main(int argc, char** argv) {
    current = new BrowserRun;
    if (auto status = current->launch.prepare({argv + 1, argv + argc}, "nimbolark")) return *status;
    current->launch.prepare(current->app);
    current->run = engine::Runner::begin(current->app, current->launch.line.options);
    saveChanged(*current);
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
