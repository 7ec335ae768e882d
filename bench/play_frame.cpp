// Frames of a play-like scene, with the heap allocations each makes: 300 static terrain boxes,
// 150 animated coins, 20 patrolling monsters, 10 elevators and 5 member timers, the map node
// following a walker. Also adding and removing 3,000 static bodies.
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Animate.h"
#include "engine/core/Director.h"
#include "engine/core/Follow.h"
#include "engine/core/Sprite.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsWorld.h"

#include "AllocationCount.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

using namespace engine;

namespace {

// Step length handed to the world directly by staticBodies(); the other benchmarks here advance
// through Director::mainLoop().
constexpr float kFrame = 1 / 60.0f;

// Target for a member-function timer. The callback only bumps a counter, so what a frame pays for
// it is almost entirely the scheduling.
class Gun : public Node {
  public:
    static Gun* create() { return createAutoreleased<Gun>(); }
    void fire(float) { ++shots; }
    int shots = 0;
};

// Gives the node a box body as large as its content size and returns the same node, so that
// callers can create, place and add it in one expression.
Node* bodyNode(Node* node, Vec2 position, Size size, bool dynamic) {
    node->setPosition(position);
    node->setContentSize(size);
    auto* body = PhysicsBody::createBox(size);
    body->setDynamic(dynamic);
    node->setPhysicsBody(body);
    return node;
}

// Six 16 x 16 frames side by side at 0.1 seconds each, so one turn takes 0.6 seconds; the last
// frame covers x 80 to 96 of the picture.
Animation* coinAnimation(Texture* texture) {
    std::vector<SpriteFrame*> frames;
    for (int i = 0; i < 6; ++i)
        frames.push_back(SpriteFrame::create(texture, Rect(float(i) * 16, 0, 16, 16)));
    return Animation::createWithSpriteFrames(frames, 0.1f);
}

// The play-like scene, running; the map node is its only child.
Scene* playScene() {
    Scene* scene = PhysicsWorld::createScene();
    scene->getPhysicsWorld()->setGravity({0, -980});
    auto* map = Node::create();
    // The benchmarks below find the map again by this name, so it must match their
    // getChildByName() calls.
    scene->addChild(map, 5, "MAP");
    RefPtr<Texture> texture = Texture::createPlaceholder("bench");
    // The divisions are between integers and come before the float factor: block 205 is in column
    // 5 of row 2, at (160, 400). Blocks of a row touch, and the rows are 200 apart.
    for (int i = 0; i < 300; ++i) // terrain: 3 rows of 100 blocks
        map->addChild(
            bodyNode(Node::create(), {i % 100 * 32.0f, i / 100 * 200.0f}, {32, 32}, false));
    // One animation serves all the coins, while each coin gets its own Animate action to step
    // through it.
    Animation* spin = coinAnimation(texture.get());
    for (int i = 0; i < 150; ++i) {
        auto* coin = Sprite::createWithSpriteFrame(spin->getFrames()[0].get());
        coin->setPosition(i * 20.0f, 100);
        coin->runAction(RepeatForever::create(Animate::create(spin)));
        map->addChild(coin);
    }
    for (int i = 0; i < 20; ++i) { // monsters walk to and fro on the bottom row
        // The monsters start a little above the bottom row and drop onto it during the settling
        // frames at the end.
        Node* monster = bodyNode(Sprite::createWithSpriteFrame(spin->getFrames()[0].get()),
                                 {i * 150.0f + 40, 40}, {16, 16}, true);
        // Without this a box pushed along the ground could tip over, and the contacts would differ
        // from those of an upright walker.
        monster->getPhysicsBody()->setRotationEnable(false);
        // Makes an action that sets only the horizontal speed and passes the current vertical one
        // through, so falling and landing go on undisturbed. The captured pointer holds no
        // reference, so the action, which belongs to the monster, does not keep its own target
        // alive.
        auto walk = [monster](float vx) {
            return CallFunc::create([monster, vx] {
                monster->getPhysicsBody()->setVelocity(
                    {vx, monster->getPhysicsBody()->getVelocity().y});
            });
        };
        // 40 units per second for one second each way: a monster turns after about 40 units and
        // stays on its row.
        monster->runAction(RepeatForever::create(
            Sequence::create(walk(40), DelayTime::create(1), walk(-40), DelayTime::create(1))));
        map->addChild(monster);
    }
    for (int i = 0; i < 10; ++i) { // elevators ride up and down
        // Static bodies moved by an action instead of by forces, so the world has to take over
        // their new positions in every frame they ride. They travel between y 250 and 370, in the
        // gap between the rows at 200 and 400.
        Node* elevator = bodyNode(Node::create(), {i * 300.0f + 150, 250}, {64, 16}, false);
        elevator->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(2, {0, 120}), MoveBy::create(2, {0, -120}))));
        map->addChild(elevator);
    }
    for (int i = 0; i < 5; ++i) {
        Gun* gun = Gun::create();
        // An interval of 0 asks for a call in every frame.
        gun->schedule(&Gun::fire, 0);
        map->addChild(gun);
    }
    // A bare node with no picture or body, there for the map to follow: 300 units per second, out
    // and back in 20 seconds.
    auto* walker = Node::create();
    walker->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(10, {3000, 0}), MoveBy::create(10, {-3000, 0}))));
    map->addChild(walker);
    // The bounds are as wide as the terrain, 100 blocks of 32. Following moves the map, and with
    // it the place in the scene of everything the map holds.
    map->runAction(Follow::create(walker, Rect(0, 0, 3200, 640)));
    auto* contacts = EventListenerPhysicsContact::create();
    // Stands in for a game's contact handler: it goes from the shape to its body and reads the tag
    // before deciding whether the contact counts.
    contacts->onContactBegin = [](PhysicsContact& contact) {
        return contact.getShapeA()->getBody()->getTag() >= 0;
    };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(contacts, map);
    Director::instance().runWithScene(scene);
    // Lets the monsters land and the actions and timers get going, so callers measure a scene in
    // motion and not its first frames.
    for (int i = 0; i < 120; ++i) // settle
        Director::instance().mainLoop();
    return scene;
}

// The counter lives inside the loop body, so it sees one frame at a time and nothing between
// iterations; the sums are averaged after the loop.
void BM_PlayFrameSteady(benchmark::State& state) {
    Director::instance().reset();
    playScene();
    long made = 0;
    for (auto _ : state) {
        AllocationCount count;
        Director::instance().mainLoop();
        made += count.made();
    }
    // Both sides are made double before dividing, so a fraction survives: 5 allocations in 2
    // frames show as 2.5.
    state.counters["allocs/frame"] = benchmark::Counter(double(made) / double(state.iterations()));
    Director::instance().reset();
}
BENCHMARK(BM_PlayFrameSteady)->Unit(benchmark::kMicrosecond);

// A frame in which one short action ends while 1,000 other targets keep running theirs.
void BM_PlayFrameOneActionEnds(benchmark::State& state) {
    Director::instance().reset();
    Scene* scene = playScene();
    Node* map = scene->getChildByName("MAP");
    // Each of these nodes has an endless action of its own, which makes the set of running targets
    // large when the short one ends.
    for (int i = 0; i < 1000; ++i) {
        auto* node = Node::create();
        node->runAction(RepeatForever::create(MoveBy::create(1, {1, 0})));
        map->addChild(node);
    }
    auto* once = Node::create();
    map->addChild(once);
    // Takes the new nodes and their actions through a first frame before anything is timed.
    Director::instance().mainLoop();
    long made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A delay of zero is over in the next frame. Starting it while the clock is paused and
        // before the counter exists leaves only its ending in the measurement.
        once->runAction(DelayTime::create(0));
        state.ResumeTiming();
        AllocationCount count;
        Director::instance().mainLoop();
        made += count.made();
    }
    state.counters["allocs/frame"] = benchmark::Counter(double(made) / double(state.iterations()));
    Director::instance().reset();
}
BENCHMARK(BM_PlayFrameOneActionEnds)->Unit(benchmark::kMicrosecond);

// A frame in which a collected coin (a static body running its animation) is removed.
void BM_PlayFrameCoinRemoved(benchmark::State& state) {
    Director::instance().reset();
    Scene* scene = playScene();
    Node* map = scene->getChildByName("MAP");
    RefPtr<Texture> texture = Texture::createPlaceholder("bench");
    RefPtr<Animation> spin = coinAnimation(texture.get());
    long made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Node* coin = bodyNode(Sprite::createWithSpriteFrame(spin->getFrames()[0].get()), {400, 300},
                              {16, 16}, false);
        coin->runAction(RepeatForever::create(Animate::create(spin.get())));
        map->addChild(coin);
        // One untimed frame with the coin in place, so the removal below meets a body the world
        // has already taken in and an animation already running.
        Director::instance().mainLoop();
        state.ResumeTiming();
        AllocationCount count;
        // The frame after the removal is measured with it, so work that is put off until the next
        // step or action update is charged to the removal too.
        coin->removeFromParent();
        Director::instance().mainLoop();
        made += count.made();
    }
    state.counters["allocs/frame"] = benchmark::Counter(double(made) / double(state.iterations()));
    Director::instance().reset();
}
BENCHMARK(BM_PlayFrameCoinRemoved)->Unit(benchmark::kMicrosecond);

// Adding (or removing) n static bodies, a row of blocks, to (from) a running scene, with the
// step that follows, where the world settles what changed.
void staticBodies(benchmark::State& state, bool timeAdding) {
    Director::instance().reset();
    RefPtr<Scene> scene = PhysicsWorld::createScene();
    PhysicsWorld* world = scene->getPhysicsWorld();
    auto* map = Node::create();
    scene->addChild(map);
    // This scene is never handed to the Director, so it is entered by hand here and left by hand
    // at the end.
    scene->onEnter();
    // These references keep the nodes alive while they are off the map, so each iteration adds the
    // same ones again and creates none.
    std::vector<RefPtr<Node>> nodes;
    for (int64_t i = 0; i < state.range(0); ++i)
        nodes.emplace_back(bodyNode(Node::create(), {float(i) * 32.0f, 0}, {32, 32}, false));
    auto add = [&] {
        for (auto& node : nodes)
            map->addChild(node.get());
        world->step(kFrame);
    };
    auto remove = [&] {
        // Passing false removes the nodes without cleaning them up, since they go back onto the
        // map in the next iteration.
        map->removeAllChildrenWithCleanup(false);
        world->step(kFrame);
    };
    for (auto _ : state) {
        // Both halves always run, because each needs the state the other leaves; the clock is
        // stopped during the half not asked for. When adding is timed, the pause comes after add()
        // and the clock starts again after remove(), ready for the next round.
        if (!timeAdding) state.PauseTiming();
        add();
        if (timeAdding)
            state.PauseTiming();
        else
            state.ResumeTiming();
        remove();
        if (timeAdding) state.ResumeTiming();
    }
    scene->onExit();
}

void BM_AddStaticBodies(benchmark::State& state) {
    staticBodies(state, true);
}
void BM_RemoveStaticBodies(benchmark::State& state) {
    staticBodies(state, false);
}
// The sizes span a factor of ten, so a cost that grows faster than the number of bodies shows up
// when the times are compared.
BENCHMARK(BM_AddStaticBodies)->Unit(benchmark::kMillisecond)->Arg(300)->Arg(1000)->Arg(3000);
BENCHMARK(BM_RemoveStaticBodies)->Unit(benchmark::kMillisecond)->Arg(300)->Arg(1000)->Arg(3000);

} // namespace
