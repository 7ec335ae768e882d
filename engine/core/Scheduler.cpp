/*
 * Runs the per-frame updates and keyed timers of nodes. Both live in one list, where an empty key
 * marks a per-frame update. While update() is running, new entries wait in added_ and unscheduled
 * ones are only marked dead, so timers_ neither moves nor shrinks under the loops; the lists are
 * tidied afterwards.
 */
#include "engine/core/Scheduler.h"

#include "engine/core/Check.h"
#include "engine/core/Node.h"

#include <algorithm>

namespace engine {

namespace {
// Elapsed time is summed frame by frame; this keeps 120 frames of 1/60 s from falling short
// of 2 s by rounding.
constexpr double timeEpsilon = 1e-6;
} // namespace

Scheduler& Scheduler::instance() {
    static Scheduler scheduler;
    return scheduler;
}

// Dead entries are passed over, so a key can be scheduled afresh in the frame in which it was
// unscheduled.
Scheduler::Timer* Scheduler::find(const Node* target, const std::string& key) {
    for (auto* list : {&timers_, &added_})
        for (Timer& t : *list)
            if (!t.dead && t.target == target && t.key == key) return &t;
    return nullptr;
}

const Scheduler::Timer* Scheduler::find(const Node* target, const std::string& key) const {
    return const_cast<Scheduler*>(this)->find(target, key);
}

void Scheduler::scheduleUpdate(Node* target) {
    if (find(target, {})) return;
    Timer timer{target, {}, [target](float dt) { target->update(dt); }, 0, Node::REPEAT_FOREVER, 0};
    (updating_ ? added_ : timers_).push_back(std::move(timer));
}

void Scheduler::unscheduleUpdate(Node* target) {
    unschedule(target, {});
}

// For a key already scheduled only the interval changes: the old callback, repeat count, delay and
// elapsed time stay, and the new callback is dropped.
void Scheduler::schedule(Node* target, const std::string& key, std::function<void(float)> callback,
                         float interval, unsigned repeat, float delay) {
    if (Timer* existing = find(target, key)) {
        existing->interval = interval;
        return;
    }
    Timer timer{target, key, std::move(callback), interval, repeat, delay};
    timer.waitingForDelay = delay > 0;
    (updating_ ? added_ : timers_).push_back(std::move(timer));
}

void Scheduler::unschedule(const Node* target, const std::string& key) {
    if (Timer* t = find(target, key)) t->dead = true;
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return find(target, key) != nullptr;
}

// Marking is enough, because the loops in runUpdates() test `dead` before they touch the target.
void Scheduler::unscheduleAllForTarget(const Node* target) {
    for (auto* list : {&timers_, &added_})
        for (Timer& t : *list)
            if (t.target == target) t.dead = true;
}

// Calls back at most once a frame, passing the whole time since the last call. A delay replaces
// the first interval: delay 1 and interval 0.5 fire at about 1, 1.5 and 2 seconds.
void Scheduler::tick(Timer& timer, float dt) {
    timer.elapsed += dt;
    if (timer.waitingForDelay) {
        if (timer.elapsed + timeEpsilon < timer.delay) return;
        timer.waitingForDelay = false;
    } else if (timer.elapsed + timeEpsilon < timer.interval) {
        return;
    }
    float elapsed = static_cast<float>(timer.elapsed);
    timer.elapsed = 0;
    // `repeat` counts the calls after the first, so 2 gives three calls. The timer is marked dead
    // before its last call, which lets the callback schedule the same key again.
    bool last = timer.repeat != Node::REPEAT_FOREVER && timer.runs >= timer.repeat;
    ++timer.runs;
    if (last) timer.dead = true;
    // Called in place: while a frame runs timers_ never grows (new timers wait in added_) and
    // unscheduling only marks a timer dead, so the callable outlives its call.
    timer.callback(elapsed);
}

// All per-frame updates come before the timers. A timer gathers no time while its node is paused
// or not running.
void Scheduler::runUpdates(float dt) {
    // Index loop: callbacks may append to added_ but never to timers_ while updating_.
    for (size_t i = 0; i < timers_.size(); ++i) {
        Timer& t = timers_[i];
        if (t.dead || !t.target->isRunning() || t.target->isPaused()) continue;
        if (t.key.empty()) t.callback(dt);
    }
    for (size_t i = 0; i < timers_.size(); ++i) {
        Timer& t = timers_[i];
        if (t.dead || t.key.empty() || !t.target->isRunning() || t.target->isPaused()) continue;
        tick(t, dt);
    }
}

void Scheduler::reset() {
    ENGINE_CHECK(!updating_, "the scheduler was reset from inside one of its timers");
    timers_.clear();
    added_.clear();
}

void Scheduler::update(float dt) {
    updating_ = true;
    runUpdates(dt);
    updating_ = false;
    if (std::any_of(timers_.begin(), timers_.end(), [](const Timer& t) { return t.dead; }))
        std::erase_if(timers_, [](const Timer& t) { return t.dead; });
    // Entries added during the frame first run in the next one; those unscheduled meanwhile are
    // dropped.
    for (Timer& t : added_)
        if (!t.dead) timers_.push_back(std::move(t));
    added_.clear();
}

} // namespace engine
