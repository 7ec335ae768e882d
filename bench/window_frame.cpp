// The window's drawing on a machine without a GPU: a frame of level 1, with the ghost walking
// back and forth near its start, drawn and presented at 1280x720 and 1920x1080 by each renderer
// the window can use there: SDL's software renderer (the window's until the software renderer
// drew into the window's own surface) and the software renderer, into pixels laid out as a
// window surface's. Also the first frame, when nothing is scaled yet.
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/platform/SurfaceRenderer.h"
#include "game/PlayScene.h"
#include "game/SoundGame.h"
#include "game/SplashScreen.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace engine;

namespace {

enum Kind { sdlSoftware, surface };

// Level 1 on a view of width x height pixels, past the loading delay.
PlayScene* startLevelOne(int width, int height) {
    setLogToStderr(false);
    FileUtils::instance().setSearchRoots({NIMBOLARK_SOURCE_DIR});
    SoundGame::isSound = false;
    auto& director = Director::instance();
    director.reset();
    director.setOpenGLView(createAutoreleased<View>("bench", Size(float(width), float(height))));
    director.setDesignResolutionSize(800, 480);
    SplashScreen::loadAssets();
    Scene* scene = PlayScene::createScene(1);
    director.runWithScene(scene);
    for (int i = 0; i < 120; ++i)
        director.mainLoop();
    for (Node* child : scene->getChildren())
        if (auto* play = dynamic_cast<PlayScene*>(child)) return play;
    return nullptr;
}

std::unique_ptr<FrameRenderer> makeRenderer(Kind kind, int width, int height, std::string& error) {
    if (kind == sdlSoftware) return SdlRenderer::createOffscreen(width, height, error);
    return SurfaceRenderer::create(width, height, error, SDL_PIXELFORMAT_XRGB8888);
}

void drawFrame(FrameRenderer& renderer) {
    Director& director = Director::instance();
    renderer.beginFrame(director.getVisibleSize().height);
    director.drawScene(renderer);
    renderer.present();
}

// Walks two seconds to the right and two back, over and over.
void walk(PlayScene* play, unsigned frame) {
    if (frame % 120 != 0) return;
    bool right = frame % 240 == 0;
    play->onKeyReleased(right ? KeyCode::LEFT_ARROW : KeyCode::RIGHT_ARROW);
    play->onKeyPressed(right ? KeyCode::RIGHT_ARROW : KeyCode::LEFT_ARROW);
}

void setUp(benchmark::State& state, PlayScene*& play, std::unique_ptr<FrameRenderer>& renderer) {
    int width = int(state.range(1)), height = int(state.range(2));
    play = startLevelOne(width, height);
    std::string error;
    renderer = makeRenderer(Kind(state.range(0)), width, height, error);
    if (!play || !renderer) state.SkipWithError(play ? error.c_str() : "level 1 did not start");
}

} // namespace

static void BM_WindowFrame(benchmark::State& state) {
    PlayScene* play = nullptr;
    std::unique_ptr<FrameRenderer> renderer;
    setUp(state, play, renderer);
    if (!renderer) return;
    Director& director = Director::instance();
    unsigned frame = 0;
    for (; frame < 240; ++frame) { // a walk there and back: what it shows is scaled once
        walk(play, frame);
        director.mainLoop();
        drawFrame(*renderer);
    }
    for (auto _ : state) {
        walk(play, frame++);
        director.mainLoop();
        drawFrame(*renderer);
    }
    renderer.reset();
    director.reset();
}

static void BM_FirstWindowFrame(benchmark::State& state) {
    PlayScene* play = nullptr;
    std::unique_ptr<FrameRenderer> renderer;
    setUp(state, play, renderer);
    if (!renderer) return;
    int width = int(state.range(1)), height = int(state.range(2));
    for (auto _ : state) {
        state.PauseTiming();
        std::string error;
        renderer = makeRenderer(Kind(state.range(0)), width, height, error);
        state.ResumeTiming();
        drawFrame(*renderer);
    }
    renderer.reset();
    Director::instance().reset();
}

static void windowSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"surface", "width", "height"});
    for (int kind : {sdlSoftware, surface})
        for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}})
            b->Args({kind, w, h});
    b->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_WindowFrame)->Apply(windowSizes);
BENCHMARK(BM_FirstWindowFrame)->Apply(windowSizes);
