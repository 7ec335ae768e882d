// What a window pays at each step of a still scene instead of drawing it: recording the
// frame's draw calls and comparing them with the last frame's, for 2,000 sprites.
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"
#include "engine/platform/FrameRecording.h"

#include <benchmark/benchmark.h>

#include <utility>

using namespace engine;

static void BM_RecordAndCompareStillFrameOf2000Sprites(benchmark::State& state) {
    auto& director = Director::instance();
    director.reset();
    director.setOpenGLView(createAutoreleased<View>("bench", Size(800, 480)));
    director.setDesignResolutionSize(800, 480);
    Scene* scene = Scene::create();
    RefPtr<Texture> texture = Texture::createPlaceholder("bench");
    for (int i = 0; i < 2000; ++i) {
        Sprite* sprite =
            Sprite::createWithSpriteFrame(SpriteFrame::create(texture.get(), Rect(0, 0, 16, 16)));
        sprite->setPosition(float(i % 80) * 10, float(i / 80) * 18);
        scene->addChild(sprite);
    }
    director.runWithScene(scene);
    director.mainLoop();
    FrameRecording shown, next;
    const Rect visible(0, 0, 800, 480);
    shown.begin(visible);
    director.drawScene(shown);
    for (auto _ : state) {
        next.begin(visible);
        director.drawScene(next);
        benchmark::DoNotOptimize(next == shown);
        std::swap(next, shown);
    }
    director.reset();
    director.setOpenGLView(nullptr);
}
BENCHMARK(BM_RecordAndCompareStillFrameOf2000Sprites)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
