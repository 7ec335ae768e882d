#include "engine/core/WorkQueue.h"

#include "engine/core/ParallelWork.h"

#include <SDL_thread.h>

#include <algorithm>
#include <condition_variable>
#include <deque>

namespace engine {

namespace {
struct Queue {
    std::mutex lock;
    std::condition_variable ended; // some task has ended
    std::deque<std::shared_ptr<WorkQueue::Task>> waiting;
    int threads = 0;
    const int maxThreads = std::max(1, usableCores() - 1);
};

// Never destroyed: its threads may still be ending while the program exits.
Queue& queue() {
    static auto* q = new Queue();
    return *q;
}
} // namespace

class WorkQueue::Worker {
  public:
    // A thread that takes tasks until none is left; false when none can be started.
    static bool start() {
        // SDL's own threads, unlike others, free what SDL keeps for them when they end.
        SDL_Thread* thread = SDL_CreateThread(takeTasks, "work", nullptr);
        if (thread) SDL_DetachThread(thread);
        return thread != nullptr;
    }

  private:
    static int takeTasks(void*) {
        Queue& q = queue();
        std::unique_lock<std::mutex> hold(q.lock);
        while (!q.waiting.empty()) {
            std::shared_ptr<Task> task = std::move(q.waiting.front());
            q.waiting.pop_front();
            if (!task->taken_) task->run(hold);
        }
        --q.threads;
        return 0;
    }
};

std::shared_ptr<WorkQueue::Task> WorkQueue::post(std::function<void()> work) {
    auto task = std::make_shared<Task>(std::move(work));
    Queue& q = queue();
    std::unique_lock<std::mutex> hold(q.lock);
    q.waiting.push_back(task);
    if (q.threads < q.maxThreads && Worker::start()) ++q.threads;
    if (q.threads == 0) task->run(hold); // no thread to take it
    return task;
}

bool WorkQueue::Task::done() const {
    std::lock_guard<std::mutex> hold(queue().lock);
    return done_;
}

void WorkQueue::Task::finish() {
    std::unique_lock<std::mutex> hold(queue().lock);
    taken_ ? waitForEnd(hold) : run(hold);
}

void WorkQueue::Task::cancel() {
    std::unique_lock<std::mutex> hold(queue().lock);
    taken_ ? waitForEnd(hold) : void(taken_ = true);
}

void WorkQueue::Task::run(std::unique_lock<std::mutex>& hold) {
    taken_ = true;
    hold.unlock();
    work_();
    work_ = nullptr;
    hold.lock();
    done_ = true;
    queue().ended.notify_all();
}

void WorkQueue::Task::waitForEnd(std::unique_lock<std::mutex>& hold) {
    queue().ended.wait(hold, [this] { return done_; });
}

} // namespace engine
