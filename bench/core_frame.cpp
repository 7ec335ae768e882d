// One main-loop frame of a scene with 2,000 sprites, each repeating a sequence of moves and fades.
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"

#include <benchmark/benchmark.h>

using namespace engine;

// The scene is built once and runs one frame before the timing, so setting it up and starting the
// actions stay out of the figure; each iteration is then a single mainLoop().
static void BM_FrameWith2000AnimatedSprites(benchmark::State& state) {
    auto& director = Director::instance();
    director.reset();
    Scene* scene = Scene::create();
    RefPtr<Texture> texture = Texture::createPlaceholder("bench");
    for (int i = 0; i < 2000; ++i) {
        Sprite* sprite =
            Sprite::createWithSpriteFrame(SpriteFrame::create(texture.get(), Rect(0, 0, 16, 16)));
        // Integer division picks the row: sprite 165 is in column 5 of row 2, at (50, 36).
        sprite->setPosition(float(i % 80) * 10, float(i / 80) * 18);
        // A round takes 1.5 seconds and ends where it began, so the sprites never drift away.
        sprite->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.5f, {20, 0}), FadeOut::create(0.25f),
                             MoveBy::create(0.5f, {-20, 0}), FadeIn::create(0.25f))));
        scene->addChild(sprite);
    }
    director.runWithScene(scene);
    director.mainLoop();
    for (auto _ : state)
        director.mainLoop();
    director.reset();
}
BENCHMARK(BM_FrameWith2000AnimatedSprites)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
