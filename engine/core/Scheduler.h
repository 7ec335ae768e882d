#pragma once
// Timers of nodes. A timer with an interval runs at most once per frame, when its interval has
// elapsed, so an interval shorter than a frame means once every frame. Timers of a node that is
// not in the running scene, or is paused, wait.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
  public:
    static Scheduler& instance();

    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    // Scheduling a key that the target already has changes that timer's interval.
    void schedule(Node* target, const std::string& key, std::function<void(float)> callback,
                  float interval, unsigned repeat, float delay);
    void unschedule(const Node* target, const std::string& key);
    bool isScheduled(const Node* target, const std::string& key) const;
    void unscheduleAllForTarget(const Node* target);

    // One frame: node updates, then timers, each in the order they were scheduled.
    void update(float dt);
    // Drops every timer (between test cases, at the end of the application).
    void reset();

  private:
    struct Timer {
        Node* target;
        std::string key; // empty for the per-frame update
        std::function<void(float)> callback;
        float interval;
        unsigned repeat;
        float delay;
        double elapsed = 0;
        unsigned runs = 0;
        bool waitingForDelay = false;
        bool dead = false;
    };
    Timer* find(const Node* target, const std::string& key);
    const Timer* find(const Node* target, const std::string& key) const;
    void tick(Timer& timer, float dt);
    void runUpdates(float dt);

    std::vector<Timer> timers_;
    std::vector<Timer> added_; // scheduled while a frame runs; they join after it
    bool updating_ = false;
};

} // namespace engine
