/*
 * Runs nodes on SceneFixture's scene a counted number of frames at a time and checks how often
 * their timers and updates fired. Frames last 1/60 s, so expected counts follow from the interval,
 * and nodes are added to the scene before frames run.
 */
#include "support/SceneFixture.h"

#include "engine/core/Node.h"

using namespace engine;

namespace {
class Counter : public Node {
  public:
    static Counter* create() { return createAutoreleased<Counter>(); }
    void tick(float) { ++ticks; }
    void update(float) override { ++updates; }
    int ticks = 0, updates = 0;
};
} // namespace

using Scheduling = SceneFixture;

TEST_F(Scheduling, IntervalShorterThanAFrameRunsOncePerFrame) {
    Counter* node = Counter::create();
    scene->addChild(node);
    // The interval of 0.01 s is shorter than a frame of about 0.0167 s, yet missed intervals are
    // not caught up: 60 frames give 60 ticks, not 100.
    node->schedule(&Counter::tick, 0.01f);
    runFrames(60);
    EXPECT_EQ(node->ticks, 60);
}

TEST_F(Scheduling, IntervalCountsFramesOfElapsedTime) {
    Counter* node = Counter::create();
    scene->addChild(node);
    node->schedule(&Counter::tick, 0.05f); // three frames of 1/60 s
    runFrames(60);
    // 60 frames at three frames a tick make 20.
    EXPECT_EQ(node->ticks, 20);
}

TEST_F(Scheduling, OneShotFiresOnceAfterItsDelay) {
    Node* node = Node::create();
    scene->addChild(node);
    int fired = 0;
    node->scheduleOnce([&](float) { ++fired; }, 2.0f, "once");
    // Two seconds are 120 frames, so 119 stop one short of the delay.
    runFrames(119);
    EXPECT_EQ(fired, 0);
    runFrames(1);
    EXPECT_EQ(fired, 1);
    runFrames(200);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(node->isScheduled("once"));
}

TEST_F(Scheduling, UnscheduleByMemberAndFromInsideACallback) {
    Counter* node = Counter::create();
    scene->addChild(node);
    node->schedule(&Counter::tick, 0.01f);
    node->scheduleUpdate();
    runFrames(3);
    node->unschedule(&Counter::tick);
    EXPECT_FALSE(node->isScheduled(&Counter::tick));
    int runs = 0;
    // The callback removes its own timer while it is being run, so the two frames after the first
    // do not call it.
    node->schedule([&](float) { ++runs, node->unschedule("self"); }, 0, "self");
    runFrames(3);
    EXPECT_EQ(node->ticks, 3);
    EXPECT_EQ(runs, 1);
    // Updates are independent of the timers and ran through both stretches, 3 + 3 frames.
    EXPECT_EQ(node->updates, 6);
}

TEST_F(Scheduling, PauseStopsTimersAndUpdatesUntilResume) {
    Counter* node = Counter::create();
    scene->addChild(node);
    node->schedule(&Counter::tick, 0.01f);
    node->scheduleUpdate();
    node->pause();
    runFrames(5);
    EXPECT_EQ(node->ticks + node->updates, 0);
    node->resume();
    runFrames(2);
    EXPECT_EQ(node->ticks, 2);
    EXPECT_EQ(node->updates, 2);
}

TEST_F(Scheduling, TimerScheduledDuringAFrameStartsInTheNext) {
    Counter* node = Counter::create();
    scene->addChild(node);
    // The starter schedules tick again in each frame, yet the second frame still runs it once.
    node->schedule([&](float) { node->schedule(&Counter::tick, 0); }, 0, "starter");
    runFrames(1);
    EXPECT_EQ(node->ticks, 0);
    runFrames(1);
    EXPECT_EQ(node->ticks, 1);
}
