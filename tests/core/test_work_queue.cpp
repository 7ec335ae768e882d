/*
 * These tests check who runs a posted task: a queue thread, or the thread that calls finish() when
 * none has taken it. The fixture keeps the queue's threads busy behind a gate, so tasks posted
 * later stay untaken until open().
 */
#include "engine/core/ParallelWork.h"
#include "engine/core/WorkQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace engine;

namespace {
// Every thread of the queue held by tasks that wait for open(), with more of them queued.
class HeldQueue : public ::testing::Test {
  protected:
    // Far more than the threads expected, so some blockers stay queued too.
    static constexpr int blockers = 256;
    void SetUp() override {
        for (int i = 0; i < blockers; ++i)
            held.push_back(WorkQueue::post([this] {
                std::unique_lock<std::mutex> lock(gate);
                // `running` keeps the highest number of blockers seen at once.
                running = std::max(running, ++started);
                begun.notify_all();
                opened.wait(lock, [this] { return isOpen; });
                --started;
            }));
        std::unique_lock<std::mutex> lock(gate); // a thread of the queue holds the first
        begun.wait(lock, [this] { return started > 0; });
    }
    void open() {
        {
            std::lock_guard<std::mutex> lock(gate);
            isOpen = true;
        }
        opened.notify_all();
        // finish() may run an untaken blocker right here, which returns at once because isOpen is
        // already set. The blockers capture `this`, so they must end before the fixture does.
        for (auto& task : held)
            task->finish();
    }
    void TearDown() override {
        if (!isOpen) open();
    }

    std::mutex gate;
    std::condition_variable begun, opened;
    bool isOpen = false;
    int started = 0, running = 0;
    std::vector<std::shared_ptr<WorkQueue::Task>> held;
};
} // namespace

TEST_F(HeldQueue, AWantedTaskNoThreadHasTakenRunsOnTheThreadThatWantsIt) {
    std::thread::id ranOn;
    auto task = WorkQueue::post([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_FALSE(task->done());
    // If this only waited, it would hang, as the queue's threads are held.
    task->finish();
    EXPECT_TRUE(task->done());
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    {
        std::lock_guard<std::mutex> lock(gate);
        EXPECT_LE(running, std::max(1, usableCores() - 1)) << "a core is kept for the giver";
        EXPECT_GE(running, 1);
    }
    open();
    EXPECT_LE(running, std::max(1, usableCores() - 1));
}

TEST_F(HeldQueue, ACancelledTaskNoThreadHasTakenNeverRuns) {
    std::atomic<bool> ran = false;
    auto task = WorkQueue::post([&] { ran = true; });
    task->cancel();
    open();
    EXPECT_FALSE(ran);
    EXPECT_FALSE(task->done());
}

TEST(WorkQueue, FinishWaitsForATaskAThreadHasTaken) {
    std::atomic<bool> takenOver = false;
    std::atomic<int> value = 0;
    auto task = WorkQueue::post([&] {
        takenOver = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        value = 42;
    });
    // Once the flag is set a queue thread owns the task, so finish() has to wait.
    while (!takenOver)
        std::this_thread::yield();
    task->finish();
    EXPECT_EQ(value, 42);
    EXPECT_TRUE(task->done());
}
