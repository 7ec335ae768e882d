// Long runs that must end as they began: a thousand restarts of level 1 in one process with
// its resident memory measured, and seeded random play on every level, checked for a ghost
// with a non-finite position or alive outside its map. Run with --benchmark_filter=Soak;
// Soak_RandomPlay/minutes:60 is the hour on every level.
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "game/Ghost.h"
#include "game/PlayScene.h"
#include "game/SoundGame.h"
#include "game/SplashScreen.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <unistd.h>

using namespace engine;

namespace {
constexpr int levelCount = 30;

double residentMegabytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

PlayScene* startLevel(int level) {
    setLogToStderr(false);
    FileUtils::instance().setSearchRoots({NIMBOLARK_SOURCE_DIR});
    SoundGame::isSound = false;
    auto& director = Director::instance();
    director.reset();
    director.setOpenGLView(View::createWithTitle("soak"));
    director.setDesignResolutionSize(800, 480);
    SplashScreen::loadAssets();
    Scene* scene = PlayScene::createScene(level);
    director.runWithScene(scene);
    director.mainLoop();
    for (Node* child : scene->getChildren())
        if (auto* play = dynamic_cast<PlayScene*>(child)) return play;
    return nullptr;
}

void runFrames(int frames) {
    for (int i = 0; i < frames; ++i)
        Director::instance().mainLoop();
}
} // namespace

static void Soak_RestartLevelOne(benchmark::State& state) {
    for (auto _ : state) {
        PlayScene* play = startLevel(1);
        double warm = 0;
        for (int restart = 1; restart <= 1000; ++restart) {
            play->reloadGame(1);
            runFrames(5);
            if (restart == 100) warm = residentMegabytes();
        }
        double end = residentMegabytes();
        state.counters["rss_after_100_MB"] = warm;
        state.counters["rss_after_1000_MB"] = end;
        state.counters["growth_MB"] = end - warm;
        Director::instance().reset();
    }
}
BENCHMARK(Soak_RestartLevelOne)->Iterations(1)->Unit(benchmark::kSecond);

// Every half second a random choice of keys; a finished attempt starts the level afresh.
static void Soak_RandomPlay(benchmark::State& state) {
    const int frames = int(state.range(0)) * 3600;
    const KeyCode keys[] = {KeyCode::LEFT_ARROW, KeyCode::RIGHT_ARROW, KeyCode::SPACE};
    long faults = 0, attempts = 0, playedFrames = 0;
    for (auto _ : state) {
        for (int level = 1; level <= levelCount; ++level) {
            std::mt19937 random{unsigned(level)};
            PlayScene* play = startLevel(level);
            for (int frame = 0; frame < frames; ++frame) {
                if (frame % 30 == 0)
                    for (KeyCode key : keys)
                        random() % 2 ? play->onKeyPressed(key) : play->onKeyReleased(key);
                Director::instance().mainLoop();
                if (play->isAttemptOver()) {
                    ++attempts;
                    play = startLevel(level);
                }
                playedFrames += play->isPlayOn();
                Vec2 at = ghost->getPosition();
                // Beyond the two tiles the game allows, and the few frames it takes to notice.
                constexpr float margin = 160;
                bool outside =
                    at.x < -margin || at.x > float(play->mapWidth) + margin || at.y < -margin;
                if (!std::isfinite(at.x) || !std::isfinite(at.y) ||
                    (outside && play->isPlayOn() && ghost->isVisible())) {
                    if (faults % 200 == 0)
                        std::fprintf(stderr, "level %d frame %d: ghost at (%g, %g), map %d x %d\n",
                                     level, frame, at.x, at.y, play->mapWidth, play->mapHeight);
                    ++faults;
                }
            }
        }
        Director::instance().reset();
    }
    state.counters["faulty_frames"] = double(faults);
    state.counters["attempts"] = double(attempts);
    state.counters["frames_in_play"] = double(playedFrames);
    if (faults) state.SkipWithError("a ghost left its map alive or lost its position");
}
BENCHMARK(Soak_RandomPlay)
    ->ArgName("minutes")
    ->Arg(1)
    ->Arg(60)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
