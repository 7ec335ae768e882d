// The play scene on level 1 and on the busiest shipped level (the most map objects): one
// frame of play (logic, actions and physics, no drawing) with the ghost walking back and forth
// near its start, and a restart of level 1; heap allocations are counted beside the time.
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Touch.h"
#include "engine/tmx/TMXMapInfo.h"
#include "game/PlayScene.h"
#include "game/SoundGame.h"
#include "game/SplashScreen.h"

#include "AllocationCount.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {
constexpr int levelCount = 30;

void useShippedResources() {
    setLogToStderr(false);
    FileUtils::instance().setSearchRoots({NIMBOLARK_SOURCE_DIR});
}

PlayScene* startLevel(int level) {
    useShippedResources();
    SoundGame::isSound = false;
    auto& director = Director::instance();
    director.reset();
    director.setOpenGLView(View::createWithTitle("bench"));
    director.setDesignResolutionSize(800, 480);
    SplashScreen::loadAssets();
    Scene* scene = PlayScene::createScene(level);
    director.runWithScene(scene);
    for (int i = 0; i < 120; ++i) // past the loading delay, standing
        director.mainLoop();
    for (Node* child : scene->getChildren())
        if (auto* play = dynamic_cast<PlayScene*>(child)) return play;
    return nullptr;
}

int busiestLevel() {
    useShippedResources();
    int busiest = 1;
    size_t most = 0;
    for (int level = 1; level <= levelCount; ++level) {
        TMXMapInfo info;
        std::string error;
        if (!parseTMXFile("res/maps/map" + std::to_string(level) + ".tmx", info, error)) continue;
        size_t objects = 0;
        for (const TMXObjectGroupInfo& group : info.objectGroups)
            objects += group.objects.size();
        if (objects > most) most = objects, busiest = level;
    }
    return busiest;
}

void reportAllocations(benchmark::State& state, const AllocationCount& count) {
    state.counters["allocs/iter"] =
        benchmark::Counter(double(count.made()), benchmark::Counter::kAvgIterations);
}
} // namespace

static void BM_PlayFrame(benchmark::State& state) {
    PlayScene* play = startLevel(int(state.range(0)));
    auto& director = Director::instance();
    // Walks two seconds to the right and two back, over and over, to stay near the start.
    auto walk = [play](unsigned frame) {
        if (frame % 120 != 0) return;
        bool right = frame % 240 == 0;
        play->onKeyReleased(right ? KeyCode::LEFT_ARROW : KeyCode::RIGHT_ARROW);
        play->onKeyPressed(right ? KeyCode::RIGHT_ARROW : KeyCode::LEFT_ARROW);
    };
    unsigned frame = 0;
    for (; frame < 240; ++frame) { // every action and timer of a walk has started
        walk(frame);
        director.mainLoop();
    }
    AllocationCount count;
    for (auto _ : state) {
        walk(frame++);
        director.mainLoop();
    }
    reportAllocations(state, count);
    if (!play->isPlayOn()) state.SkipWithError("the ghost did not stay in play");
    director.reset();
}
BENCHMARK(BM_PlayFrame)
    ->ArgName("level")
    ->Arg(1)
    ->Arg(busiestLevel())
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

static void BM_RestartLevelOne(benchmark::State& state) {
    PlayScene* play = startLevel(1);
    AllocationCount count;
    for (auto _ : state)
        play->reloadGame(1);
    reportAllocations(state, count);
    Director::instance().reset();
}
BENCHMARK(BM_RestartLevelOne)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
