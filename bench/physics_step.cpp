// One step of a world holding one dynamic box at rest among 1,000 static boxes.
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace engine;

namespace {

Node* boxNode(Vec2 position, Size size, bool dynamic) {
    auto* node = Node::create();
    node->setPosition(position);
    auto* body = PhysicsBody::createBox(size);
    body->setDynamic(dynamic);
    node->setPhysicsBody(body);
    return node;
}

void BM_PhysicsStepRestingBoxAmongStaticBoxes(benchmark::State& state) {
    RefPtr<Scene> scene = PhysicsWorld::createScene();
    PhysicsWorld* world = scene->getPhysicsWorld();
    world->setGravity({0, -500});
    auto* map = Node::create();
    scene->addChild(map);
    // A level's worth of terrain: 10 rows of 100 blocks of 32 x 32, 64 apart and 160 above
    // each other.
    for (int i = 0; i < 1000; ++i)
        map->addChild(boxNode({(i % 100) * 64.0f, (i / 100) * 160.0f}, {32, 32}, false));
    Node* box = boxNode({0, 16 + 35}, {50, 70}, true); // standing on the first block
    map->addChild(box);
    scene->onEnter();
    for (int i = 0; i < 120; ++i)
        world->step(1 / 60.0f); // come to rest
    if (std::abs(box->getPositionY() - 51) > 1) state.SkipWithError("the box is not at rest");
    for (auto _ : state)
        world->step(1 / 60.0f);
    scene->onExit();
}

} // namespace

BENCHMARK(BM_PhysicsStepRestingBoxAmongStaticBoxes)->Repetitions(5)->ReportAggregatesOnly(true);
