// The play scene on level 1: one frame of play (logic, actions and physics, no drawing) with
// the ghost walking, and a restart of the level; heap allocations are counted beside the time.
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Touch.h"
#include "game/PlayScene.h"
#include "game/SoundGame.h"
#include "game/SplashScreen.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
}

// Counting replacements of the global allocation functions, backed by malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace engine;

namespace {
PlayScene* startLevelOne() {
    setLogToStderr(false);
    FileUtils::instance().setSearchRoots(
        {NIMBOLARK_SOURCE_DIR, NIMBOLARK_SOURCE_DIR "/tests/fixtures/play"});
    SoundGame::isSound = false;
    auto& director = Director::instance();
    director.reset();
    director.setOpenGLView(View::createWithTitle("bench"));
    director.setDesignResolutionSize(800, 480);
    SplashScreen::loadAssets();
    Scene* scene = PlayScene::createScene(1);
    director.runWithScene(scene);
    for (int i = 0; i < 120; ++i) // past the loading delay, standing
        director.mainLoop();
    for (Node* child : scene->getChildren())
        if (auto* play = dynamic_cast<PlayScene*>(child)) return play;
    return nullptr;
}

void reportAllocations(benchmark::State& state, long before) {
    state.counters["allocs/iter"] =
        benchmark::Counter(double(allocations.load() - before), benchmark::Counter::kAvgIterations);
}
} // namespace

static void BM_PlayFrameOnLevelOne(benchmark::State& state) {
    PlayScene* play = startLevelOne();
    auto& director = Director::instance();
    play->onKeyPressed(KeyCode::RIGHT_ARROW);
    for (int i = 0; i < 60; ++i) // every action and timer of a walk has started
        director.mainLoop();
    long before = allocations.load();
    for (auto _ : state)
        director.mainLoop();
    reportAllocations(state, before);
    director.reset();
}
BENCHMARK(BM_PlayFrameOnLevelOne)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

static void BM_RestartLevelOne(benchmark::State& state) {
    PlayScene* play = startLevelOne();
    long before = allocations.load();
    for (auto _ : state)
        play->reloadGame(1);
    reportAllocations(state, before);
    Director::instance().reset();
}
BENCHMARK(BM_RestartLevelOne)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
