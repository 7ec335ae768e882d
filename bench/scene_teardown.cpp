// Tearing down a scene of animated nodes (leaving or restarting a level): removing a layer of
// 1,000 to 100,000 sprites that each run a repeating action.
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"

#include <benchmark/benchmark.h>

using namespace engine;

// Only taking the layer down is timed. Each iteration builds a new one with the clock paused,
// since the previous one is gone.
static void BM_TearDownAnimatedNodes(benchmark::State& state) {
    auto& director = Director::instance();
    director.reset();
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    director.mainLoop();
    RefPtr<Texture> texture = Texture::createPlaceholder("bench");
    RefPtr<SpriteFrame> frame = SpriteFrame::create(texture.get(), Rect(0, 0, 16, 16));
    for (auto _ : state) {
        state.PauseTiming();
        RefPtr<Node> layer = Node::create();
        for (int64_t i = 0; i < state.range(0); ++i) {
            Sprite* sprite = Sprite::createWithSpriteFrame(frame.get());
            sprite->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(0.5f, {20, 0}), MoveBy::create(0.5f, {-20, 0}))));
            layer->addChild(sprite);
        }
        scene->addChild(layer.get());
        // Runs a frame with the layer in the scene, so it is torn down from a running state.
        director.mainLoop();
        state.ResumeTiming();
        layer->removeFromParent();
        // Gives up the benchmark's own reference inside the timed span, so that freeing the nodes
        // is not left to the paused part.
        layer = nullptr;
    }
    director.reset();
}
// A fixed single iteration keeps the untimed building of up to 100,000 sprites from being repeated
// many times; three repetitions give three samples.
BENCHMARK(BM_TearDownAnimatedNodes)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
