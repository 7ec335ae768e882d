#pragma once
// Work done on threads of its own, first given first taken, by no more threads than the cores
// this process may use less the one that gives it (at least one): that thread keeps a core.
// A task wanted before any thread has taken it runs on the thread that wants it.
#include <functional>
#include <memory>
#include <mutex>

namespace engine {

class WorkQueue {
  public:
    class Task;
    class Worker;
    // Queues `work`; it runs at once, on this thread, where no thread can be started.
    static std::shared_ptr<Task> post(std::function<void()> work);
};

class WorkQueue::Task {
  public:
    explicit Task(std::function<void()> work) : work_(std::move(work)) {}
    // Whether it has run to its end.
    bool done() const;
    // Runs it here when no thread has taken it yet, else waits for its end.
    void finish();
    // Leaves it undone when no thread has taken it yet, else waits for its end.
    void cancel();

  private:
    friend class WorkQueue;
    friend class Worker;
    // Takes and runs it, the queue's lock held on entry and on return but not meanwhile.
    void run(std::unique_lock<std::mutex>& hold);
    void waitForEnd(std::unique_lock<std::mutex>& hold);

    std::function<void()> work_;
    bool taken_ = false, done_ = false; // under the queue's lock
};

} // namespace engine
